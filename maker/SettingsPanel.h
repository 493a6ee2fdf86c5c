// The settings pages of the window: a control per row of the settings table,
// showing the manifest's value (or the default where the manifest says
// nothing) and writing each change as one edit. A value set back to its
// default leaves the manifest, so the manifest states only what differs.
#pragma once

#include <QTabWidget>
#include <functional>
#include <string>
#include <vector>

#include "authoring/PackageJson.h"

namespace show {

class TMakerDocument;
struct TSettingRow;

class TSettingsPanel : public QTabWidget {
public:
    TSettingsPanel(TMakerDocument& document, QWidget* parent = nullptr);

    // The control of a key (tests drive them), or null.
    QWidget* ControlOf(const std::string& key) const;
    // Shows the page of a key's control and gives the control the focus;
    // false when no control edits the key.
    bool Reveal(const std::string& key);

private:
    struct TControl {
        std::string Key;
        QWidget* Widget;
        std::function<void(const TJson& value)> Show;  // shows a value without editing
    };

    QWidget* MakeControl(const TSettingRow& row);
    TJson ValueOf(const std::string& key) const;
    void SetValue(const std::string& key, const QString& label, TJson value);
    void Refresh();

    TMakerDocument& Document;
    std::vector<TControl> Controls;
    bool Refreshing = false;
};

}  // namespace show

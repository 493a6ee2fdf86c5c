// The show being edited in the window: the authoring core's document, every
// edit as a step that can be undone and redone (the manifest before and after;
// a show's manifest is small), and whether it differs from what was saved.
// Everything that changes the show goes through Edit, so undo covers it all.
#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>

#include "authoring/ShowDocument.h"

namespace show {

class TMakerDocument : public QObject {
    Q_OBJECT

public:
    explicit TMakerDocument(QObject* parent = nullptr);

    const TShowDocument& Document() const { return Show; }
    const TJson& Manifest() const { return Show.Manifest(); }
    QUndoStack& History() { return Steps; }
    bool IsModified() const { return !Steps.isClean(); }

    // One edit: `change` is given a copy of the manifest to change; the step
    // is recorded under `label` only when the manifest changed.
    void Edit(const QString& label, const std::function<void(TJson& manifest)>& change);

    // Starts over with `document` (new or opened): no history, unmodified.
    void Replace(TShowDocument document);
    // Saves as the manifest `path` (see TShowDocument::SaveAs); unmodified after.
    void SaveAs(const std::string& path, const std::string& mediaFolder = {});

signals:
    // The manifest changed: an edit, an undo or redo, or a new document.
    void Changed();

private:
    friend class TManifestStep;
    void Set(const TJson& manifest);

    TShowDocument Show;
    QUndoStack Steps;
};

}  // namespace show

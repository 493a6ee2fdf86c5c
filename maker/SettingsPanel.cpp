/*
 * Builds the tabbed settings form from the settings table and keeps it in step with the document's
 * manifest. MakeControl gives each row a widget, a handler that sends the user's change to
 * SetValue, and a function that displays a value; the last is kept in Controls. SetValue edits the
 * document, and the document's Changed signal leads to Refresh, which displays every value again
 * through ValueOf. The Refreshing flag breaks the circle, since some widgets signal a change even
 * when code sets them.
 */
#include "maker/SettingsPanel.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QValidator>

#include "authoring/ManifestKeys.h"
#include "maker/MakerDocument.h"
#include "maker/SettingsTable.h"
#include "package/ScreenSaverFile.h"

namespace show {

namespace {
constexpr int MaxStringBytes = 255;  // a package string's limit

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A package colour (0xBBGGRR) and the toolkit's.
QColor ColorOf(const TJson& value)
{
    // Red is the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255. Anything but an
    // integer shows as black.
    const auto bgr = static_cast<std::uint32_t>(value.is_number_integer() ? value.get<std::int64_t>() : 0);
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}
// The reverse of ColorOf: red 255, green 128, blue 0 gives 0x0080FF, which is 33023. Alpha is
// dropped.
std::int64_t PackageColorOf(const QColor& color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

void PaintSwatch(QPushButton* button, const QColor& color)
{
    button->setText(color.name());
    // The text turns black on a light colour and white on a dark one, so the colour's name stays
    // readable.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                              .arg(color.name(), color.lightness() > 128 ? "black" : "white"));
}

// Text refused at the field once it would pass a package string's bytes.
class TPackageTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // The limit counts UTF-8 bytes, not characters: 127 letters of two bytes fit (254), while
        // 128 do not (256). Invalid makes the line edit reject the keystroke or paste.
        return input.toUtf8().size() <= MaxStringBytes ? Acceptable : Invalid;
    }
};

// Widgets side by side in one row of the form; a stretch of 1 takes the room left.
QWidget* RowOf(std::initializer_list<std::pair<QWidget*, int>> parts)
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto& [part, stretch] : parts) layout->addWidget(part, stretch);
    return box;
}

// A small picture of the file, read scaled (and only when the file named changes).
void ShowPictureOf(QLabel* thumbnail, const QString& path)
{
    // Refresh runs for every control after any change, so without this check each edit of any
    // setting would decode the picture again.
    if (thumbnail->property("path").toString() == path) return;
    thumbnail->setProperty("path", path);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Scaling is set before reading so that a large picture need not be kept at full size: 1920 by
    // 1080 becomes 96 by 54. If the size cannot be told beforehand, the picture is read unscaled.
    if (size.isValid()) reader.setScaledSize(size.scaled(96, 72, Qt::KeepAspectRatio));
    // An empty path or an unreadable file gives a null image, which clears the thumbnail.
    const QImage picture = path.isEmpty() ? QImage() : reader.read();
    thumbnail->setPixmap(QPixmap::fromImage(picture));
}

QString StylesText(const TJson& value)
{
    // The list [5, 17, 127] becomes "5 17 127"; a value that is no array gives empty text.
    QStringList numbers;
    if (value.is_array())
        for (const TJson& style : value) numbers << QString::number(style.is_number_integer() ? style.get<int>() : 0);
    return numbers.join(' ');
}
}  // namespace

TSettingsPanel::TSettingsPanel(TMakerDocument& document, QWidget* parent) : QTabWidget(parent), Document(document)
{
    // The outer loop sets the order of the tabs, and the inner one keeps the table's order within
    // a page.
    for (const std::string_view page : SettingPages()) {
        auto* form = new QWidget;
        auto* layout = new QFormLayout(form);
        for (const TSettingRow& row : SettingRows()) {
            if (row.Page != page) continue;
            // MakeControl also adds the control to Controls, so all of them are registered before
            // the first Refresh below.
            QWidget* control = MakeControl(row);
            control->setToolTip(QString::fromStdString(ManifestKeyHelp(std::string(row.Key))));
            // The manifest key serves as the object name, so a widget can be looked up by key.
            control->setObjectName(ToQ(row.Key));
            layout->addRow(ToQ(row.Label), control);
        }
        auto* scroll = new QScrollArea;
        scroll->setWidget(form);
        scroll->setWidgetResizable(true);
        addTab(scroll, ToQ(page));
    }
    connect(&Document, &TMakerDocument::Changed, this, [this] { Refresh(); });
    Refresh();
}

QWidget* TSettingsPanel::ControlOf(const std::string& key) const
{
    for (const TControl& control : Controls)
        if (control.Key == key) return control.Widget;
    return nullptr;
}

bool TSettingsPanel::Reveal(const std::string& key)
{
    QWidget* control = ControlOf(key);
    if (control == nullptr) return false;
    for (int page = 0; page < count(); ++page) {
        // The control sits deep inside the page (scroll area, form, perhaps a row box), so
        // ancestry is tested rather than the direct parent.
        if (widget(page)->isAncestorOf(control)) {
            // The page is switched first, so that the control is on the visible tab when it gets
            // the focus.
            setCurrentIndex(page);
            control->setFocus();
            return true;
        }
    }
    return false;
}

TJson TSettingsPanel::ValueOf(const std::string& key) const
{
    const TJson& manifest = Document.Manifest();
    // The manifest wins over the default. A key found in neither gives null, which the display
    // functions for simple values show as off, zero or empty.
    if (manifest.contains(key)) return manifest[key];
    const TJson& defaults = DefaultSettings();
    return defaults.contains(key) ? defaults[key] : TJson();
}

void TSettingsPanel::SetValue(const std::string& key, const QString& label, TJson value)
{
    // A change signalled while Refresh fills the widgets is not the user's. Without this return,
    // merely displaying a value could write it back as an edit.
    if (Refreshing) return;
    Document.Edit(label, [&](TJson& manifest) {
        const TJson& defaults = DefaultSettings();
        // A key that has no default is erased when the value is null, which is how Remove clears
        // such a picture setting.
        const bool isDefault = defaults.contains(key) ? defaults[key] == value : value.is_null();
        if (isDefault) manifest.erase(key);
        else manifest[key] = std::move(value);
    });
}

void TSettingsPanel::Refresh()
{
    // Must be set before the first Show call and cleared after the last; SetValue ignores
    // everything in between.
    Refreshing = true;
    for (const TControl& control : Controls) control.Show(ValueOf(control.Key));
    Refreshing = false;
}

QWidget* TSettingsPanel::MakeControl(const TSettingRow& row)
{
    const std::string key(row.Key);
    const QString label = ToQ(row.Label);
    QWidget* widget = nullptr;
    std::function<void(const TJson&)> show;
    switch (row.Control) {
    case TSettingControl::Switch: {
        auto* box = new QCheckBox;
        // The handlers outlive this call, so key, label and the widget pointers are captured by
        // copy. The switch is stored as 1 or 0, not as a JSON boolean.
        connect(box, &QCheckBox::toggled, this, [=, this](bool on) { SetValue(key, label, on ? 1 : 0); });
        show = [box](const TJson& value) { box->setChecked(value.is_number_integer() && value.get<std::int64_t>() != 0); };
        widget = box;
        break;
    }
    case TSettingControl::Number: {
        auto* spin = new QSpinBox;
        // The range is set before connecting: a new spin box holds 0, and a minimum of 1 moves it
        // to 1 with a signal that would otherwise become an edit.
        spin->setRange(row.Min, row.Max);
        connect(spin, &QSpinBox::valueChanged, this, [=, this](int value) { SetValue(key, label, value); });
        show = [spin](const TJson& value) { spin->setValue(value.is_number_integer() ? value.get<int>() : 0); };
        widget = spin;
        break;
    }
    case TSettingControl::Choice: {
        auto* combo = new QComboBox;
        for (const std::string_view choice : row.Choices) combo->addItem(ToQ(choice));
        // Unlike currentIndexChanged, activated comes only from the user, so displaying a clamped
        // index does not replace the stored value. The index itself is what gets stored.
        connect(combo, &QComboBox::activated, this, [=, this](int index) { SetValue(key, label, index); });
        show = [combo](const TJson& value) {
            const int index = value.is_number_integer() ? value.get<int>() : 0;
            // A stored value past the named ones (the format allows some) shows as the last name.
            combo->setCurrentIndex(std::clamp(index, 0, combo->count() - 1));
        };
        widget = combo;
        break;
    }
    case TSettingControl::Colour: {
        auto* button = new QPushButton;
        connect(button, &QPushButton::clicked, this, [=, this] {
            const QColor chosen = QColorDialog::getColor(ColorOf(ValueOf(key)), this, label);
            // An invalid colour means the dialog was cancelled, so nothing is edited.
            if (chosen.isValid()) SetValue(key, label, PackageColorOf(chosen));
        });
        show = [button](const TJson& value) { PaintSwatch(button, ColorOf(value)); };
        widget = button;
        break;
    }
    case TSettingControl::Text: {
        auto* line = new QLineEdit;
        line->setValidator(new TPackageTextValidator(line));
        // Sent on Enter or when the field loses the focus, so typing a word makes one edit rather
        // than one per letter.
        connect(line, &QLineEdit::editingFinished, this,
                [=, this] { SetValue(key, label, line->text().toStdString()); });
        show = [line](const TJson& value) { line->setText(value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString()); };
        widget = line;
        break;
    }
    case TSettingControl::Styles: {
        auto* line = new QLineEdit;
        line->setPlaceholderText(tr("numbers from 0 to 255, such as 5 17 127"));
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), line));
        connect(line, &QLineEdit::editingFinished, this, [=, this] {
            TJson styles = TJson::array();
            for (const QString& number : line->text().split(' ', Qt::SkipEmptyParts)) {
                const int style = number.toInt();
                // The count is checked before adding, so the list holds at most
                // MaxTransitionStyles. One number too large, such as 300, refuses the whole line,
                // not just that number.
                if (style > 255 || styles.size() >= MaxTransitionStyles) {
                    line->setText(StylesText(ValueOf(key)));  // refused: the stored list stays
                    return;
                }
                styles.push_back(style);
            }
            SetValue(key, label, std::move(styles));
        });
        show = [line](const TJson& value) { line->setText(StylesText(value)); };
        widget = line;
        break;
    }
    case TSettingControl::PictureFile: {
        auto* thumbnail = new QLabel;
        thumbnail->setFixedSize(96, 72);
        auto* name = new QLabel;
        auto* choose = new QPushButton(tr("Choose..."));
        auto* remove = new QPushButton(tr("Remove"));
        QWidget* box = RowOf({{thumbnail, 0}, {name, 1}, {choose, 0}, {remove, 0}});
        connect(choose, &QPushButton::clicked, this, [=, this] {
            const QString file = QFileDialog::getOpenFileName(this, label, {}, tr("Pictures (*.jpg *.jpeg *.png *.bmp *.gif)"));
            if (!file.isEmpty()) SetValue(key, label, file.toStdString());
        });
        // Passes null rather than empty text, since a string of any content would count as a
        // picture being set.
        connect(remove, &QPushButton::clicked, this, [=, this] { SetValue(key, label, TJson()); });
        show = [this, thumbnail, name, remove](const TJson& value) {
            const bool set = value.is_string();
            const QString file = set ? QString::fromStdString(value.get<std::string>()) : QString();
            name->setText(set ? QFileInfo(file).fileName() : tr("none"));
            remove->setEnabled(set);
            // A relative name is resolved against the document's folder; an absolute one is kept
            // as it is.
            const QString path = set ? QDir(QString::fromStdString(Document.Document().Folder())).absoluteFilePath(file) : QString();
            ShowPictureOf(thumbnail, path);
        };
        widget = box;
        break;
    }
    case TSettingControl::Font: {
        auto* font = new QPushButton;
        auto* colour = new QPushButton;
        QWidget* box = RowOf({{font, 1}, {colour, 0}});
        connect(font, &QPushButton::clicked, this, [=, this] {
            // Starts from the whole stored or default font, so that the members not changed here,
            // such as Color, are kept.
            TJson value = ValueOf(key);
            QFont current(QString::fromStdString(value.value("Name", std::string())), value.value("Size", 10));
            // Style is a set of bits: 1 bold, 2 italic, 4 underline, 8 strikeout. Bold and
            // underlined together is 5.
            const int style = value.value("Style", 0);
            current.setBold((style & 1) != 0);
            current.setItalic((style & 2) != 0);
            current.setUnderline((style & 4) != 0);
            current.setStrikeOut((style & 8) != 0);
            bool ok = false;
            const QFont chosen = QFontDialog::getFont(&ok, current, this, label);
            if (!ok) return;
            value["Name"] = chosen.family().toStdString();
            // A font sized in pixels reports a point size of -1; 10 is stored then.
            value["Size"] = chosen.pointSize() > 0 ? chosen.pointSize() : 10;
            value["Style"] = (chosen.bold() ? 1 : 0) | (chosen.italic() ? 2 : 0) | (chosen.underline() ? 4 : 0) |
                             (chosen.strikeOut() ? 8 : 0);
            SetValue(key, label, std::move(value));
        });
        connect(colour, &QPushButton::clicked, this, [=, this] {
            // Read afresh at each click, so a name or size chosen since the control was made is
            // not overwritten.
            TJson value = ValueOf(key);
            const QColor chosen = QColorDialog::getColor(ColorOf(value.value("Color", TJson(0))), this, label);
            if (!chosen.isValid()) return;
            value["Color"] = PackageColorOf(chosen);
            SetValue(key, label, std::move(value));
        });
        show = [font, colour](const TJson& value) {
            font->setText(QStringLiteral("%1, %2 pt")
                              .arg(QString::fromStdString(value.value("Name", std::string())))
                              .arg(value.value("Size", 0)));
            PaintSwatch(colour, ColorOf(value.value("Color", TJson(0))));
        };
        widget = box;
        break;
    }
    }
    // For a picture or font row the registered widget is the box around the parts, so ControlOf
    // returns that box.
    Controls.push_back({key, widget, show});
    return widget;
}

}  // namespace show

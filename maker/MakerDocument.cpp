#include "maker/MakerDocument.h"

#include <QUndoCommand>
#include <utility>

namespace show {

// One recorded edit: the manifest before and after it.
class TManifestStep : public QUndoCommand {
public:
    TManifestStep(TMakerDocument& document, const QString& label, TJson before, TJson after)
        : QUndoCommand(label), Document(document), Before(std::move(before)), After(std::move(after))
    {
    }
    void undo() override { Document.Set(Before); }
    void redo() override { Document.Set(After); }

private:
    TMakerDocument& Document;
    TJson Before;
    TJson After;
};

TMakerDocument::TMakerDocument(QObject* parent) : QObject(parent)
{
    connect(&Steps, &QUndoStack::cleanChanged, this, [this] { emit Changed(); });
}

void TMakerDocument::Edit(const QString& label, const std::function<void(TJson& manifest)>& change)
{
    TJson after = Show.Manifest();
    change(after);
    if (after == Show.Manifest()) return;
    Steps.push(new TManifestStep(*this, label, Show.Manifest(), std::move(after)));  // push runs redo
}

void TMakerDocument::Set(const TJson& manifest)
{
    Show.SetManifest(manifest);
    emit Changed();
}

void TMakerDocument::Replace(TShowDocument document)
{
    Show = std::move(document);
    Steps.clear();
    Steps.setClean();
    emit Changed();
}

void TMakerDocument::SaveAs(const std::string& path, const std::string& mediaFolder)
{
    const bool mediaWrittenOut = !Show.EmbeddedMedia().empty();
    Show.SaveAs(path, mediaFolder);
    // The document names its files as before (absolute), so the history still
    // holds; only an opened show's embedded media, now files of their own,
    // make its earlier steps name what no longer stands for anything.
    if (mediaWrittenOut) Steps.clear();
    Steps.setClean();
    emit Changed();
}

}  // namespace show

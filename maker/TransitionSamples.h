// The two pictures the transition chooser plays every transition between: the
// show's first two pictures when it has two (read and fitted into a cell off
// the GUI thread, with the player's own picture loader), else two pictures
// drawn here, a warm one and a cool one. They follow the document: when its
// first two pictures change, the new ones are read and announced; until they
// are there, the ones before stay.
#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QSize>
#include <vector>

#include "package/MediaSource.h"

namespace show {

class TMakerDocument;

// The size of a transition's picture in a chooser cell.
constexpr QSize TransitionCellSize{96, 72};

// Where the sample pictures come from.
enum class TSampleState {
    MadeUp,    // the show has fewer than two pictures: the two drawn here
    Reading,   // the show's first two pictures are being read; the earlier samples stay meanwhile
    FromShow,  // the show's first two pictures (one that cannot be read stands as the drawn one)
};

class TTransitionSamples : public QObject {
    Q_OBJECT

public:
    explicit TTransitionSamples(TMakerDocument& document, QObject* parent = nullptr);
    ~TTransitionSamples() override;

    // The picture a transition starts from and the one it ends on, both of
    // TransitionCellSize in Format_RGB32.
    const QImage& From() const { return Pictures.From; }
    const QImage& To() const { return Pictures.To; }
    TSampleState State() const { return Now; }

signals:
    // From() and To() are other pictures now.
    void Changed();

private:
    struct TPicturePair {
        QImage From;
        QImage To;
        std::vector<TMediaSource> Sources;  // what they were read from; empty for the drawn ones
    };

    void Follow();
    void Take(TPicturePair pictures, TSampleState state);
    std::vector<TMediaSource> FirstTwoPictures() const;

    TMakerDocument& Document;
    TPicturePair Pictures;
    std::vector<TMediaSource> Wanted;  // the pictures the document names now; empty: the drawn ones
    TSampleState Now = TSampleState::MadeUp;
    QFutureWatcher<TPicturePair> Reader;
};

}  // namespace show

// The comparison rule used to judge renders against the corpus: synthetic
// changes it must forgive or catch, and agreement with the corpus's script.
#include "tests/support/Process.h"
#include "tests/swf/support/ImageCompare.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <gtest/gtest.h>

namespace show::swf::test {
namespace {

// A picture with flat areas and edges: a grey field with a dark square and a
// horizontal gradient band.
QImage Scene(int shiftX = 0, int channelOffset = 0, bool withSquare = true)
{
    // The row loop below treats each pixel as one QRgb, which needs a 32-bit format such as this
    // one.
    QImage image(200, 150, QImage::Format_ARGB32);
    image.fill(QColor(200, 200, 200));
    QPainter painter(&image);
    if (withSquare) painter.fillRect(40 + shiftX, 40, 30, 30, QColor(20, 40, 160));
    // The gradient is anchored to the picture and not to the band, so a shift uncovers shiftX grey
    // columns at the left end while the band's colours stay where they are.
    QLinearGradient band(0, 0, 200, 0);
    band.setColorAt(0, QColor(255, 0, 0));
    band.setColorAt(1, QColor(0, 0, 255));
    painter.fillRect(0 + shiftX, 100, 200, 20, band);
    // Painting has to be finished before the rows are changed directly through scanLine.
    painter.end();
    if (channelOffset != 0)
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Red is capped at 255, so an offset of 20 turns the grey field's 200 into 220 but
            // leaves the pure red end of the band unchanged. Offsets are expected to be zero or
            // positive.
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb(std::min(255, qRed(row[x]) + channelOffset), qGreen(row[x]), qBlue(row[x]));
        }
    return image;
}

TEST(ImageCompare, ForgivesWhatRenderersDifferInAndCatchesTheRest)
{
    // The cases come in pairs around the limits: a shift of one pixel passes and three fail, a red
    // offset of 8 passes and 20 fails. A picture one column narrower must fail and not be compared
    // over the common area.
    struct Case { const char* what; QImage actual; bool pass; } cases[] = {
        {"identical", Scene(), true},
        {"shifted one pixel", Scene(1), true},
        {"shifted three pixels", Scene(3), false},
        {"red +8 everywhere", Scene(0, 8), true},
        {"red +20 everywhere", Scene(0, 20), false},
        {"square missing", Scene(0, 0, false), false},
        {"other size", Scene().copy(0, 0, 199, 150), false},
    };
    const QImage expected = Scene();
    for (const auto& c : cases) {
        const ImageComparison result = CompareImages(c.actual, expected);
        EXPECT_EQ(result.Pass(), c.pass) << c.what << ": " << result.Summary();
    }
}

TEST(ImageCompare, IgnoredAreasAreLeftOut)
{
    const QImage expected = Scene();
    const QImage actual = Scene(0, 0, false);
    // Shows first that the missing square fails by itself, so the pass below can only come from
    // the ignored area. That area spans 35 to 74 both ways, a margin of 5 pixels around the square
    // at 40 to 69.
    EXPECT_FALSE(CompareImages(actual, expected).Pass());
    EXPECT_TRUE(CompareImages(actual, expected, {QRect(35, 35, 40, 40)}).Pass());
}

// The port gives the script's numbers on a real pair of reference pictures.
TEST(ImageCompare, AgreesWithTheCorpusScript)
{
    const QString caseDir = QStringLiteral(SWF_CORPUS_DIR "/cases/ruffle-gnash-simple-loop");
    if (!QDir(caseDir).exists()) GTEST_SKIP() << "reference corpus not found at " << SWF_CORPUS_DIR;
    const QString first = caseDir + "/expected.png", second = caseDir + "/expected_run03.png";
    const ImageComparison ours = CompareImages(QImage(first), QImage(second));

    const show::test::TRunResult script = show::test::RunToEnd(
        {"python3", SWF_CORPUS_DIR "/imgcompare.py", second.toStdString(), first.toStdString(), "--json"});
    const QJsonObject measures = QJsonDocument::fromJson(QByteArray::fromStdString(script.Out)).object();
    // Output that is not a JSON object, as when python3 cannot run, parses to an empty object.
    // Without this skip the missing measures would read as zeros and look like a disagreement.
    if (measures.isEmpty()) GTEST_SKIP() << "the corpus script did not run: " << script.Err;
    EXPECT_EQ(measures["solid_bad"].toInt(), ours.solidBad) << script.Out << " vs " << ours.Summary();
    EXPECT_DOUBLE_EQ(measures["bad_pct"].toDouble(), ours.badPercent) << script.Out << " vs " << ours.Summary();
    EXPECT_NEAR(measures["flat_psnr"].toDouble(), ours.flatPsnr, 0.011) << script.Out << " vs " << ours.Summary();
    EXPECT_EQ(measures["pass"].toBool(), ours.Pass()) << script.Out;
}

}  // namespace
}  // namespace show::swf::test

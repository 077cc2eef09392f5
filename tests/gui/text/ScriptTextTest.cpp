// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DisplayAdapter.h"
#include "EditAdapter.h"
#include "gui/text/display/TMemo.h"
#include "ScriptSamples.h"
#include "text/shaping/ShapedText.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWindow>

#include <memory>
#include <vector>

namespace {

// The widgets the script tests run against, by name.
std::unique_ptr<TextWidgetAdapter> makeAdapter(const QString& name, QWidget* parent)
{
    if (name == QLatin1String("display"))
        return std::make_unique<DisplayAdapter>(parent, false);
    if (name == QLatin1String("wrapped display"))
        return std::make_unique<DisplayAdapter>(parent, true);
    if (name == QLatin1String("field"))
        return std::make_unique<EditAdapter>(parent);
    return nullptr;
}

// A text widget at the display's size in a window whose focus is elsewhere, so that no
// blinking caret shows in what is compared.
struct Window {
    QWidget window;
    std::unique_ptr<TextWidgetAdapter> adapter;

    explicit Window(const QString& widgetName)
        : adapter(makeAdapter(widgetName, &window))
    {
        auto* focus = new QLineEdit(&window);
        adapter->widget()->setGeometry(0, 0, 382, 136);
        focus->setGeometry(0, 140, 100, 24);
        window.resize(400, 170);
        window.show();
        focus->setFocus();
    }

    // What the widget's pixels are on screen now, as painted so far.
    QImage shown() const
    {
        const QImage all = window.screen()->grabWindow(window.winId()).toImage();
        return all.copy(adapter->widget()->geometry()).convertToFormat(QImage::Format_RGB32);
    }
};

// The box of everything but the background inside `area`.
QRect ink(const QImage& image, const QRect& area, const QColor& background)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != background.rgb())
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

using samples::directionOf;

// Lays the text out as Qt would in the widget: in its font, direction and alignment, in lines
// of the widget's width one under the other (one line unless it wraps).
void layOutLikeQt(QTextLayout& layout, const TextWidgetAdapter& adapter, bool wrap)
{
    QTextOption option;
    option.setTextDirection(directionOf(layout.text()));
    // A bare QTextLayout takes alignments as they are; widgets turn a leading edge into the
    // right one for right-to-left text.
    option.setAlignment(QStyle::visualAlignment(directionOf(layout.text()), adapter.alignment()));
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(adapter.textWidth());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

// Qt's own rendering of the line as the widget places it: one QTextLayout, shaping on, in the
// widget's font and colours.
QImage qtRendering(const QString& text, const TextWidgetAdapter& adapter, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(adapter.background());
    QTextLayout layout(text, adapter.widget()->font());
    layOutLikeQt(layout, adapter, false);
    QPainter painter(&image);
    painter.setPen(adapter.textColour());
    const QPointF origin = adapter.textOrigin();
    layout.draw(&painter, QPointF(origin.x(), origin.y() - layout.lineAt(0).ascent()));
    return image;
}

QString boxText(const QRect& box)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height());
}

// The code points of text, one string each, as a typing run hands them over.
QStringList codePoints(const QString& text)
{
    QStringList result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        result.append(text.mid(i, pair ? 2 : 1));
        i += pair ? 1 : 0;
    }
    return result;
}

void addSampleRows(const QStringList& widgets, bool withParagraph)
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    for (const QString& widget : widgets) {
        QString paragraph;
        for (const samples::Sample& sample : samples::scriptSamples) {
            QTest::newRow(qPrintable(widget + QStringLiteral(", ") + QLatin1String(sample.name)))
                << widget << samples::text(sample);
            paragraph += samples::text(sample) + QLatin1Char(' ');
        }
        // Every sample in one paragraph: lines wrap, and break again as words come, and an
        // unwrapped line runs on past its first pieces (in the field, past its view).
        if (withParagraph)
            QTest::newRow(qPrintable(widget + QStringLiteral(", every sample in one paragraph")))
                << widget << paragraph;
    }
}

// Where pressing one key again and again takes the caret from where it stands.
std::vector<qsizetype> walk(TextWidgetAdapter& adapter, Qt::Key key,
                            Qt::KeyboardModifiers modifiers)
{
    std::vector<qsizetype> visited{adapter.caret()};
    for (;;) {
        QTest::keyClick(adapter.widget(), key, modifiers);
        if (adapter.caret() == visited.back())
            return visited;
        visited.push_back(adapter.caret());
    }
}

} // namespace

class ScriptTextTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void typedEqualsRepaintedAndQtsRendering_data();
    void typedEqualsRepaintedAndQtsRendering();
    void stepsByClustersInVisualOrderAndByWords_data();
    void stepsByClustersInVisualOrderAndByWords();
    void linesStandWhereQtPutsThem_data();
    void linesStandWhereQtPutsThem();
};

void ScriptTextTest::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void ScriptTextTest::typedEqualsRepaintedAndQtsRendering_data()
{
    addSampleRows(
        {QStringLiteral("display"), QStringLiteral("wrapped display"), QStringLiteral("field")},
        true);
}

void ScriptTextTest::typedEqualsRepaintedAndQtsRendering()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);

    Window w(widget);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QWidget* shownWidget = w.adapter->widget();
    for (const QString& character : codePoints(text)) {
        w.adapter->type(character);
        // Each character painted at a frame of its own, over what the last one left.
        QTRY_VERIFY(!w.adapter->frameDue());
        QCoreApplication::sendPostedEvents();
    }
    const QImage typed = w.shown();
    shownWidget->repaint();
    const QImage repainted = w.shown();
    if (typed != repainted) {
        typed.save(QStringLiteral("typed.png"));
        repainted.save(QStringLiteral("repainted.png"));
        QFAIL("the pixels the typing left differ from a full repaint (typed.png, repainted.png)");
    }

    // Qt's rendering is of one line; a paragraph that does not fit in one is left out here.
    const QRect area = shownWidget->contentsRect();
    const QImage reference = qtRendering(text, *w.adapter, repainted.size());
    const QColor background = w.adapter->background();
    const QRect qts = ink(reference, reference.rect(), background);
    if (!area.contains(qts))
        return;
    const QRect ours = ink(repainted, area, background);
    const bool near =
        std::abs(ours.left() - qts.left()) <= 1 && std::abs(ours.right() - qts.right()) <= 1
        && std::abs(ours.top() - qts.top()) <= 1 && std::abs(ours.bottom() - qts.bottom()) <= 1;
    QVERIFY2(near,
             qPrintable(QStringLiteral("ink at %1, Qt's at %2").arg(boxText(ours), boxText(qts))));
}

void ScriptTextTest::stepsByClustersInVisualOrderAndByWords_data()
{
    addSampleRows({QStringLiteral("display"), QStringLiteral("field")}, false);
}

void ScriptTextTest::stepsByClustersInVisualOrderAndByWords()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);

    Window w(widget);
    TextWidgetAdapter& adapter = *w.adapter;
    adapter.setText(text);

    // The key that moves forward in the text's own direction goes where Qt's visual cursor
    // movement goes, cluster by cluster.
    const bool leftToRight = directionOf(text) == Qt::LeftToRight;
    QTextLayout reference(text, adapter.widget()->font());
    samples::layOutOneLine(reference);
    // Qt also stops between an Arabic letter and its marks; those stops are passed over.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    std::vector<qsizetype> expected{0};
    for (qsizetype at = 0;;) {
        const int next = leftToRight ? reference.rightCursorPosition(int(at))
                                     : reference.leftCursorPosition(int(at));
        if (next == at)
            break;
        at = next;
        clusters.setPosition(at);
        if (clusters.isAtBoundary())
            expected.push_back(at);
    }
    adapter.setCaret(0);
    QCOMPARE(walk(adapter, leftToRight ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier), expected);

    // Ctrl with the key forward goes from word start to word start, as the finder sees words.
    std::vector<qsizetype> wordStarts{0};
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    for (qsizetype at = words.toNextBoundary(); at > 0; at = words.toNextBoundary()) {
        if ((words.boundaryReasons() & QTextBoundaryFinder::StartOfItem) || at == text.size())
            wordStarts.push_back(at);
    }
    if (wordStarts.back() != text.size())
        wordStarts.push_back(text.size());
    adapter.setCaret(0);
    const Qt::Key forward = adapter.wordForwardKey(leftToRight);
    const Qt::Key backward = forward == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Right;
    QCOMPARE(walk(adapter, forward, Qt::ControlModifier), wordStarts);
    std::vector<qsizetype> backwards(wordStarts.rbegin(), wordStarts.rend());
    QCOMPARE(walk(adapter, backward, Qt::ControlModifier), backwards);
}

void ScriptTextTest::linesStandWhereQtPutsThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("width");
    for (const samples::Paragraph& paragraph : samples::paragraphSamples())
        QTest::newRow(paragraph.name) << paragraph.text << paragraph.wrap << paragraph.width;
}

void ScriptTextTest::linesStandWhereQtPutsThem()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(int, width);

    Window w(wrap ? QStringLiteral("wrapped display") : QStringLiteral("display"));
    auto* memo = qobject_cast<gui::TMemo*>(w.adapter->widget());
    memo->resize(width, memo->height());
    w.window.resize(width + 18, w.window.height());
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.adapter->setText(text);
    QTextLayout reference(text, memo->font());
    layOutLikeQt(reference, *w.adapter, wrap);
    const QPointF origin = w.adapter->textOrigin();
    const QPoint room(qRound(origin.x()),
                      qRound(origin.y() - QFontMetricsF(memo->font()).ascent()));
    const int roomHeight = memo->contentsRect().bottom() - room.y();

    // Every line Qt shows in the room starts where the display's does, as high and as tall, and
    // each of its clusters stands where Qt puts it: bidi runs in Qt's order, lines aligned.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    int shownLines = 0;
    for (; shownLines < reference.lineCount(); ++shownLines) {
        const QTextLine line = reference.lineAt(shownLines);
        if (line.y() + line.height() > roomHeight)
            break;
        const qsizetype start = line.textStart();
        QCOMPARE(memo->lineAt(start).first, start);
        const QRect box = memo->characterRect(start);
        QCOMPARE(box.top() - room.y(), qRound(line.y()));
        QCOMPARE(box.height(), qRound(line.height()));
        clusters.setPosition(start);
        for (qsizetype at = start; at < start + line.textLength();) {
            const qsizetype next = clusters.toNextBoundary();
            double left = 1e9;
            for (const QGlyphRun& run : line.glyphRuns(int(at), int(next - at)))
                left = std::min(left, run.boundingRect().left());
            if (!text[at].isSpace() && left < 1e9)
                QVERIFY2(std::abs(memo->characterRect(at).left() - room.x() - left) <= 1,
                         qPrintable(QStringLiteral("the cluster at %1 stands at %2, Qt's at %3")
                                        .arg(at)
                                        .arg(memo->characterRect(at).left() - room.x())
                                        .arg(left)));
            at = next;
        }
    }
    QVERIFY(shownLines >= (wrap ? 2 : 1));

    // Each line's ink lies in its own band where Qt's does: none cut at the top, none running
    // into the line above.
    memo->repaint();
    const QImage shown = w.shown();
    QImage qts(shown.size(), QImage::Format_RGB32);
    qts.fill(w.adapter->background());
    QPainter painter(&qts);
    painter.setPen(w.adapter->textColour());
    reference.draw(&painter, room);
    painter.end();
    const QColor background = w.adapter->background();
    for (int i = 0; i < shownLines; ++i) {
        const QTextLine line = reference.lineAt(i);
        const QRect band(memo->contentsRect().left(), room.y() + qRound(line.y()),
                         memo->contentsRect().width(), qRound(line.height()));
        const QRect ours = ink(shown, band, background);
        const QRect theirs = ink(qts, band, background);
        const bool near = std::abs(ours.left() - theirs.left()) <= 1
                          && std::abs(ours.right() - theirs.right()) <= 1
                          && std::abs(ours.top() - theirs.top()) <= 1
                          && std::abs(ours.bottom() - theirs.bottom()) <= 1;
        QVERIFY2(near, qPrintable(QStringLiteral("line %1: ink at %2, Qt's at %3")
                                      .arg(i)
                                      .arg(boxText(ours), boxText(theirs))));
    }
}

QTEST_MAIN(ScriptTextTest)
#include "ScriptTextTest.moc"

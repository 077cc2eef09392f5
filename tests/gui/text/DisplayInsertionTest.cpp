// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What assistive technology hears of text typed into the display, over long runs of ticks,
// frames, Clear, texts set whole, wrap changes, keys and the focus coming and going: every
// insertion event names the whole stretch typed since the last, at its offset, as the display
// holds it when the event goes out; two come at least InsertionAnnouncer::kGap apart unless the
// text is about to change otherwise; with the focus, the caret's event follows each one; and
// once all is told, what was told is the display's text.

#include "gui/text/accessibility/TextAccessibleFactory.h"
#include "gui/text/display/InsertionAnnouncer.h"
#include "gui/text/display/TMemo.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTimerEvent>

#include <iterator>
#include <limits>
#include <optional>
#include <vector>

namespace {

// The display in a window beside a field that can take the focus, on a clock of the test's;
// no event loop runs, and the announcer's timer is delivered where the steps put it. Every
// accessibility event of the display is checked as it goes out.
class Run {
public:
    enum class Focus { Never, Always, ComingAndGoing };

    Run(Focus focus, quint32 seed)
        : m_focus(focus)
        , m_random(seed)
    {
        m_memo->setGeometry(8, 8, 382, 136);
        m_field->setGeometry(8, 150, 200, 24);
        m_window.resize(400, 180);
        m_memo->setFrameClock([this] { return m_now; });
        m_window.show();
        QApplication::setActiveWindow(&m_window);
        (focus == Focus::Never ? static_cast<QWidget*>(m_field) : m_memo)->setFocus();
        current = this;
        m_previousHandler = QAccessible::installUpdateHandler(&Run::heard);
    }

    ~Run()
    {
        QAccessible::installUpdateHandler(m_previousHandler);
        current = nullptr;
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    void step()
    {
        const quint32 what = m_random.bounded(100);
        if (what < 70)
            tick();
        else if (what < 84)
            frame();
        else if (what < 95)
            deliverTimer();
        else if (what < 96)
            m_memo->clearLines();
        else if (what < 97)
            m_memo->setText(what % 2 == 0 ? "Labas" : "");
        else if (what < 98)
            m_memo->setWordWrap(!m_memo->wordWrap());
        else if (what < 99)
            pressKey();
        else if (m_focus == Focus::ComingAndGoing)
            (m_random.bounded(2) == 0 ? static_cast<QWidget*>(m_memo) : m_field)->setFocus();
    }

    // Lets all that waits be told.
    void finish()
    {
        m_now += gui::InsertionAnnouncer::kGap;
        deliverTimer();
        frame();
        if (m_shortGap)
            fault(QStringLiteral("two insertions %1 ms apart").arg(*m_shortGap));
    }

    // Ticks with no frame between them.
    void type(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            tick();
    }

    // The end of a run: its last frame and what waits told now, not a gap later.
    void endRun()
    {
        m_memo->flushFrame();
        m_memo->flushInsertions();
        m_shortGap.reset();
    }

    const std::vector<QString>& faults() const { return m_faults; }
    QString told() const { return m_told; }
    QString shown() const { return m_memo->plainText(); }
    int insertions() const { return m_insertions; }

private:
    static void heard(QAccessibleEvent* event)
    {
        if (current && event->object() == current->m_memo)
            current->check(*event);
    }

    void fault(const QString& what)
    {
        if (m_faults.size() < 10)
            m_faults.push_back(QStringLiteral("at %1 ms: %2").arg(m_now).arg(what));
    }

    void check(QAccessibleEvent& event)
    {
        const QAccessible::Event type = event.type();
        if (m_caretDue && type != QAccessible::TextCaretMoved)
            fault(QStringLiteral("no caret event after an insertion with the focus"));
        m_caretDue = false;
        switch (type) {
        case QAccessible::TextInserted:
            checkInsertion(static_cast<QAccessibleTextInsertEvent&>(event));
            break;
        case QAccessible::TextUpdated:
            m_told = static_cast<QAccessibleTextUpdateEvent&>(event).textInserted();
            if (m_told != shown())
                fault(QStringLiteral("a text set whole told as another"));
            m_shortGap.reset();
            break;
        case QAccessible::TextRemoved:
            m_told.clear();
            m_shortGap.reset();
            break;
        case QAccessible::TextCaretMoved: {
            const int caret = static_cast<QAccessibleTextCursorEvent&>(event).cursorPosition();
            if (!m_memo->hasFocus())
                fault(QStringLiteral("a caret event without the focus"));
            if (caret != m_memo->selStart())
                fault(QStringLiteral("caret told at %1, shown at %2")
                          .arg(caret)
                          .arg(m_memo->selStart()));
            break;
        }
        default:
            break;
        }
    }

    void checkInsertion(const QAccessibleTextInsertEvent& event)
    {
        ++m_insertions;
        // A gap too short is only allowed for an insertion told before the text changes
        // otherwise: the text's next event says so.
        if (m_shortGap)
            fault(QStringLiteral("two insertions %1 ms apart").arg(*m_shortGap));
        m_shortGap.reset();
        if (m_lastInsertion && m_now - *m_lastInsertion < gui::InsertionAnnouncer::kGap)
            m_shortGap = m_now - *m_lastInsertion;
        m_lastInsertion = m_now;
        if (event.changePosition() != m_told.size())
            fault(QStringLiteral("an insertion at %1 where %2 was told")
                      .arg(event.changePosition())
                      .arg(m_told.size()));
        m_told += event.textInserted();
        if (m_told != shown())
            fault(QStringLiteral("insertion of '%1' at %2 is not the display's text's end")
                      .arg(event.textInserted())
                      .arg(event.changePosition()));
        m_told = shown();
        m_caretDue = m_memo->hasFocus();
    }

    void tick()
    {
        static constexpr char32_t characters[] = {U'a',      U'b',      U' ',          U'\n',
                                                  U'\u0627', U'\u0301', U'\U0001F600', U'\u4E2D',
                                                  U'\u05E9', U'z'};
        m_now += m_random.bounded(21);
        m_memo->appendCharacter(
            characters[m_random.bounded(static_cast<quint32>(std::size(characters)))]);
        m_memo->setSelStart(std::numeric_limits<std::int64_t>::max());
    }

    void frame()
    {
        m_now += 17 + m_random.bounded(40);
        m_memo->flushFrame();
    }

    // The announcer's timer, as the event loop delivers it; early by the test's clock, some of
    // the time.
    void deliverTimer()
    {
        auto* announcer = m_memo->findChild<gui::InsertionAnnouncer*>();
        for (const auto& timer :
             QAbstractEventDispatcher::instance()->registeredTimers(announcer)) {
            QTimerEvent event(timer.timerId);
            QCoreApplication::sendEvent(announcer, &event);
        }
    }

    void pressKey()
    {
        QKeyEvent event(QEvent::KeyPress, m_random.bounded(2) == 0 ? Qt::Key_Left : Qt::Key_Home,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(m_memo, &event);
    }

    static inline Run* current = nullptr;

    Focus m_focus;
    QRandomGenerator m_random;
    QWidget m_window;
    gui::TMemo* m_memo = new gui::TMemo(&m_window);
    QLineEdit* m_field = new QLineEdit(&m_window);
    QAccessible::UpdateHandler m_previousHandler = nullptr;
    qint64 m_now = 1000;
    QString m_told;
    std::optional<qint64> m_lastInsertion;
    std::optional<qint64> m_shortGap;
    bool m_caretDue = false;
    int m_insertions = 0;
    std::vector<QString> m_faults;
};

} // namespace

class DisplayInsertionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void insertionsAreTrueToTheText_data();
    void insertionsAreTrueToTheText();
    void theEndOfARunIsToldAtOnce();
};

void DisplayInsertionTest::initTestCase()
{
    gui::installTextAccessibility();
    // Qt's bridge, once it has found the accessibility bus (tests/gui/with-accessibility.sh).
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
}

void DisplayInsertionTest::insertionsAreTrueToTheText_data()
{
    QTest::addColumn<int>("focus");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("never focused") << int(Run::Focus::Never) << 1u;
    QTest::newRow("focused throughout") << int(Run::Focus::Always) << 2u;
    QTest::newRow("focus coming and going") << int(Run::Focus::ComingAndGoing) << 3u;
}

void DisplayInsertionTest::insertionsAreTrueToTheText()
{
    QFETCH(int, focus);
    QFETCH(quint32, seed);
    Run run(static_cast<Run::Focus>(focus), seed);
    for (int i = 0; i < 100000; ++i)
        run.step();
    run.finish();
    for (const QString& fault : run.faults())
        qWarning("%s", qPrintable(fault));
    QVERIFY(run.faults().empty());
    // Long enough to tell many times.
    QVERIFY(run.insertions() > 100);
    QCOMPARE(run.told(), run.shown());
}

// The last letters of a run are told when it ends, before the words that end it, rather than a
// quarter of a second later.
void DisplayInsertionTest::theEndOfARunIsToldAtOnce()
{
    Run run(Run::Focus::Always, 4);
    run.type(1);
    run.endRun();
    run.type(5);
    QVERIFY(run.told() != run.shown());
    run.endRun();
    for (const QString& fault : run.faults())
        qWarning("%s", qPrintable(fault));
    QVERIFY(run.faults().empty());
    QCOMPARE(run.told(), run.shown());
}

QTEST_MAIN(DisplayInsertionTest)
#include "DisplayInsertionTest.moc"

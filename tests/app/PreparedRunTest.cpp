// SPDX-FileCopyrightText: 2026 Kalvira developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/PreparedRun.h"

#include "FakeFailurePrompt.h"
#include "gui/application/TApplication.h"
#include "kalvira/TForm1.h"

#include <QTest>

#include <memory>

namespace {

// The returned settings have start set and leave quit, wrap and zoom at their defaults, so a test
// that wants the window closed after the run sets quit itself.
CommandLine::Settings startWith(const QString& text, const QString& interval)
{
    CommandLine::Settings settings;
    settings.text = text::TextStore::fromUtf16(text);
    settings.interval = interval;
    settings.start = true;
    return settings;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each data row,
// so a PreparedRun meets a newly built window each time. The tests hand it settings, show the
// window where a start is wanted, and judge the outcome by the form's controls and the texts the
// prompt collected.
class PreparedRunTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsAreSetAsTyped_data();
    void controlsAreSetAsTyped();
    void startIsPressedOnceTheWindowShows();
    void refusedIntervalIsReportedAsStartByHand_data();
    void refusedIntervalIsReportedAsStartByHand();
    void quitClosesTheWindowWhenTheRunEnds_data();
    void quitClosesTheWindowWhenTheRunEnds();
    void quitAfterARefusedIntervalLeavesTheWindow();

private:
    QString memo1Text() const;

    std::unique_ptr<FakeFailurePrompt> m_prompt;
    std::unique_ptr<gui::TApplication> m_application;
    std::unique_ptr<TForm1> m_form;
};

void PreparedRunTest::init()
{
    m_prompt = std::make_unique<FakeFailurePrompt>();
    m_application = std::make_unique<gui::TApplication>(*m_prompt);
    m_application->initialize();
    m_form = std::make_unique<TForm1>(*m_application);
}

// Goes in the reverse of the order init() builds in. Without the resets the old objects would last
// until the next init(), whose first assignment would destroy the prompt while the application
// built on a reference to it still existed.
void PreparedRunTest::cleanup()
{
    m_form.reset();
    m_application.reset();
    m_prompt.reset();
}

QString PreparedRunTest::memo1Text() const
{
    return m_form->findChild<gui::TMemo*>(QStringLiteral("Memo1"))->plainText();
}

void PreparedRunTest::controlsAreSetAsTyped_data()
{
    QTest::addColumn<CommandLine::Settings>("settings");
    QTest::addColumn<QString>("edit1");
    QTest::addColumn<QString>("edit2");
    QTest::addColumn<bool>("checkBox1");
    QTest::addColumn<double>("zoom");

    CommandLine::Settings lines;
    // The CR LF pair becomes one space, and the lone LF and the paragraph separator U+2029 one
    // each, hence the expected "Labas rytas vakaras " with a space at its end.
    lines.text = text::TextStore::fromUtf16(QStringLiteral(u"Labas\r\nrytas\nvakaras\u2029"));
    CommandLine::Settings empty;
    // Given but empty differs from not given: this row expects both fields emptied, while default
    // settings leave "Bandymas" and "100" in place.
    empty.text = textcore::Utf8Text();
    empty.interval = QString();
    CommandLine::Settings interval;
    interval.interval = QStringLiteral("$FF abc");
    CommandLine::Settings wrap;
    wrap.wrap = true;
    CommandLine::Settings zoom;
    zoom.zoom = 2.5;

    QTest::newRow("nothing given leaves the window as it starts")
        << CommandLine::Settings() << "Bandymas"
        << "100" << false << 1.0;
    QTest::newRow("line breaks become spaces as in a paste") << lines << "Labas rytas vakaras "
                                                             << "100" << false << 1.0;
    QTest::newRow("empty texts empty the fields") << empty << ""
                                                  << "" << false << 1.0;
    QTest::newRow("interval typed as given") << interval << "Bandymas"
                                             << "$FF abc" << false << 1.0;
    QTest::newRow("wrap ticks the box") << wrap << "Bandymas"
                                        << "100" << true << 1.0;
    QTest::newRow("zoom zooms the display") << zoom << "Bandymas"
                                            << "100" << false << 2.5;
}

void PreparedRunTest::controlsAreSetAsTyped()
{
    QFETCH(CommandLine::Settings, settings);
    QFETCH(QString, edit1);
    QFETCH(QString, edit2);
    QFETCH(bool, checkBox1);
    QFETCH(double, zoom);

    const PreparedRun preparedRun(*m_form, settings);
    // No events have been processed and the window was not shown, so the constructor itself must
    // have set the controls by now.
    QCOMPARE(m_form->Edit1().text(), edit1);
    QCOMPARE(m_form->Edit2().text(), edit2);
    QCOMPARE(m_form->CheckBox1().isChecked(), checkBox1);
    QCOMPARE(m_form->Memo1().zoom(), zoom);
}

void PreparedRunTest::startIsPressedOnceTheWindowShows()
{
    PreparedRun preparedRun(*m_form, startWith(QStringLiteral("Labas"), QStringLiteral("1")));
    // Gives anything the constructor queued its chance to run: while the window is hidden, the
    // start must still not happen.
    QCoreApplication::processEvents();
    QVERIFY(m_form->Pradeti().isEnabled());
    QCOMPARE(memo1Text(), QString());

    m_form->show();
    QTRY_COMPARE(memo1Text(), QStringLiteral("Labas"));
    QVERIFY(m_prompt->texts().isEmpty());
}

void PreparedRunTest::refusedIntervalIsReportedAsStartByHand_data()
{
    QTest::addColumn<QString>("interval");

    QTest::newRow("not a number") << "abc";
    QTest::newRow("refused by the timer") << "-5";
}

void PreparedRunTest::refusedIntervalIsReportedAsStartByHand()
{
    QFETCH(QString, interval);

    PreparedRun preparedRun(*m_form, startWith(QStringLiteral("Labas"), interval));
    m_form->show();
    QTRY_COMPARE(m_prompt->texts().size(), 1);
    QVERIFY(m_form->Pradeti().isEnabled());

    // Pressing by hand must bring the same report, word for word, as the prepared start did. The
    // count is compared without waiting, so the report has to be over when the click returns.
    QTest::mouseClick(&m_form->Pradeti(), Qt::LeftButton);
    QCOMPARE(m_prompt->texts().size(), 2);
    QCOMPARE(m_prompt->texts().at(0), m_prompt->texts().at(1));
    QCOMPARE(memo1Text(), QString());
}

void PreparedRunTest::quitClosesTheWindowWhenTheRunEnds_data()
{
    QTest::addColumn<QString>("interval");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QString>("shown");

    // At 1 ms the run types all of "Labas" and ends by itself. At 0 ms nothing is typed, so Baigti
    // has to end it and the display stays empty.
    QTest::newRow("by its last byte") << "1" << false << "Labas";
    QTest::newRow("by Baigti") << "0" << true << "";
}

void PreparedRunTest::quitClosesTheWindowWhenTheRunEnds()
{
    QFETCH(QString, interval);
    QFETCH(bool, stop);
    QFETCH(QString, shown);

    CommandLine::Settings settings = startWith(QStringLiteral("Labas"), interval);
    settings.quit = true;
    PreparedRun preparedRun(*m_form, settings);
    m_form->show();
    if (stop) {
        // A run at 0 ms never ticks: it lasts until stopped.
        QTRY_VERIFY(!m_form->Pradeti().isEnabled());
        // Quit has to wait for the run's end, so the window must still be up while Pradeti is
        // disabled.
        QVERIFY(m_form->isVisible());
        QTest::mouseClick(&m_form->Baigti(), Qt::LeftButton);
    }
    QTRY_VERIFY(!m_form->isVisible());
    QCOMPARE(memo1Text(), shown);
    QCOMPARE(preparedRun.exitCode(0), 0);
}

void PreparedRunTest::quitAfterARefusedIntervalLeavesTheWindow()
{
    CommandLine::Settings settings = startWith(QStringLiteral("Labas"), QStringLiteral("abc"));
    // With the start refused there is no prepared run whose end could close the window, so quit
    // must stay without effect here.
    settings.quit = true;
    PreparedRun preparedRun(*m_form, settings);
    m_form->show();
    QTRY_COMPARE(m_prompt->texts().size(), 1);
    // A run started by hand afterwards is not the one the command line started.
    m_form->Edit2().setText(QStringLiteral("1"));
    QTest::mouseClick(&m_form->Pradeti(), Qt::LeftButton);
    QTRY_COMPARE(memo1Text(), QStringLiteral("Labas"));
    QTRY_VERIFY(m_form->Pradeti().isEnabled());
    // A close queued at the run's end would come before this.
    bool after = false;
    // Posted events reach a thread in the order they were posted, so once this lambda has run, a
    // close queued earlier would have been delivered and the check below would see a hidden
    // window.
    QMetaObject::invokeMethod(
        this, [&after] { after = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(after);
    QVERIFY(m_form->isVisible());
}

QTEST_MAIN(PreparedRunTest)
#include "PreparedRunTest.moc"

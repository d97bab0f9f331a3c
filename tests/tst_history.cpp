// Keeping and looking back at records: the sample id, the database chosen at start
// and in the dialog, a data file kept as a record, and the history window, its
// overlay and batch statistics over a few hundred records in a temporary SQLite file.

#include <QtTest>
#include <QtWidgets>
#include <qcustomplot.h>

#include <cmath>

#include "app/mainwindow.h"
#include "chart/forceunit.h"
#include "history/historywindow.h"
#include "history/overlaywindow.h"
#include "history/recordsdatabasedialog.h"
#include "history/recordtablemodel.h"
#include "records/batchstatistics.h"
#include "history/statisticswindow.h"
#include "records/recordslocation.h"
#include "records/sampleentry.h"
#include "store/recordappend.h"
#include "store/recordbuilder.h"
#include "store/recorddatabase.h"
#include "modaldialogs.h"
#include "tests/pdftext.h"
#include "widgetlookup.h"

namespace {

constexpr int RecordCount = 300;
const QDateTime FirstRecordAt(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// Record i: batch B1..B3 in turn, method Peel (peak force limited to 0..400) for odd
// i, Crush (no limits) for even; every fifth fails; every fiftieth has a note; one
// record an hour. The peak force i + 0.5 sorts differently as a number and as text.
// Record 8 has no peak force.
RecordInput madeUp(int i)
{
    RecordInput input;
    input.sample = QStringLiteral("S-%1").arg(i, 3, 10, QLatin1Char('0'));
    input.batch = QStringLiteral("B%1").arg(i % 3 + 1);
    input.operatorName = QStringLiteral("ann");
    input.note = i % 50 == 0 ? QStringLiteral("Cracked edge") : QString();
    input.recordedAt = FirstRecordAt.addSecs(3600 * i);
    input.method = i % 2 ? QJsonObject{{"name", "Peel"}, {"limits", QJsonObject{{"forward.peak_force_N", QJsonArray{0, 400}}}}}
                         : QJsonObject{{"name", "Crush"}};
    QJsonObject forward{{"work_mJ", 1000.0 - i}};
    if (i != 8)
        forward.insert(QStringLiteral("peak_force_N"), i + 0.5);
    input.results = {{"forward", forward}, {"verdict", i % 5 == 0 ? "fail" : "pass"}};
    for (int p = 0; p < 20; ++p) {
        input.forward.append(QPointF(p * 0.5, i + p));
        input.back.append(QPointF((20 - p) * 0.5, i + 20 - p * 2));
    }
    return input;
}

DatabaseUrl sqliteUrl(const QString &path)
{
    DatabaseUrl url;
    url.engine = DatabaseUrl::Sqlite;
    url.path = path;
    return url;
}

QStringList column(const QAbstractItemModel &model, int column)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values << model.index(row, column).data().toString();
    return values;
}

} // namespace

class HistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        RecordDatabase db;
        QVERIFY2(db.open(sqliteUrl(databasePath())), qPrintable(db.error()));
        for (int i = 0; i < RecordCount; ++i)
            QCOMPARE(appendRecord(db, buildRecord(madeUp(i))).outcome, AppendResult::Stored);
    }

    void cleanupTestCase()
    {
        // Typing a filter fades the line edit's clear button in, by an animation that
        // deletes itself at its end; let the last one end before the program does,
        // or LeakSanitizer counts it (seen on a loaded CI machine).
        QTest::qWait(400);
    }

    void sampleIds_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QString>("next");
        QTest::newRow("leading zeros") << "S-009" << "S-010";
        QTest::newRow("carry keeps width") << "S-0199" << "S-0200";
        QTest::newRow("carry widens") << "S-999" << "S-1000";
        QTest::newRow("digits only") << "9" << "10";
        QTest::newRow("long number") << "LOT-123456789012345678901" << "LOT-123456789012345678902";
        QTest::newRow("letter last") << "12a" << "12a";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("other script digits stay") << "样品-٣" << "样品-٣";
    }

    void sampleIds()
    {
        QFETCH(QString, sample);
        QTEST(nextSampleId(sample), "next");
    }

    void databaseAtStart()
    {
        const QString defaultPath = defaultRecordsDatabase().path;
        QCOMPARE(recordsDatabaseAtStart(QString(), QString()).url.path, defaultPath);
        const DatabaseUrlParse kept = recordsDatabaseAtStart(QString(), QStringLiteral("postgresql://lab@db/q"));
        QCOMPARE(kept.url.toDisplayString(), QStringLiteral("postgresql://lab@db/q"));
        // What is kept may have been edited by hand: records still go somewhere.
        const DatabaseUrlParse broken = recordsDatabaseAtStart(QString(), QStringLiteral("mysql://db"));
        QVERIFY(broken.error.isEmpty());
        QVERIFY(!broken.warning.isEmpty());
        QCOMPARE(broken.url.path, defaultPath);
        // A command line the program cannot follow stops it instead.
        QVERIFY(!recordsDatabaseAtStart(QStringLiteral("records.sqlite"), QString()).error.isEmpty());
        const DatabaseUrlParse given =
            recordsDatabaseAtStart(QStringLiteral("postgresql://ann:secret@db/q"), QStringLiteral("sqlite:/x"));
        QCOMPARE(given.url.toDisplayString(), QStringLiteral("postgresql://ann@db/q"));
    }

    void dialogNeverKeepsAPassword()
    {
        RecordsDatabaseDialog dialog(defaultRecordsDatabase());
        dialog.show();
        child<QRadioButton>(&dialog, "serverRadio")->setChecked(true);
        auto *server = child<QLineEdit>(&dialog, "serverEdit");
        server->setText(QStringLiteral("postgresql://ann:secret@lab.example:5433/quelmar"));
        QPushButton *ok = child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok);
        // The first OK takes the password out and says so; the second uses the server.
        ok->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(server->text(), QStringLiteral("postgresql://ann@lab.example:5433/quelmar"));
        ok->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.url().toDisplayString(), server->text());
        keepRecordsDatabase(dialog.url());
        QFile kept(settingsFilePath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(!kept.readAll().contains("secret"));
    }

    // File > Store as record: the file's points in newtons, in file order, with the
    // sample strip's entries.
    void dataFileKeptAsARecord()
    {
        const TestData data{{{0.0, 0.25}, {0.5, 12.5}, {1.0, 30.125}}, {{0.0, 0.5}, {0.5, 6.0}, {1.0, 20.75}}};
        const QString file = dir.filePath(QStringLiteral("test.txt"));
        QCOMPARE(saveTestDataFile(file, data, ForceUnit::Newton, 3), QString());
        const DatabaseUrl url = sqliteUrl(dir.filePath(QStringLiteral("files.sqlite")));
        MainWindow window;
        window.useRecords(url);
        child<QLineEdit>(&window, "sampleEdit")->setText(QStringLiteral("F-7"));
        QCOMPARE(runModal([&] { child<QAction>(&window, "actionStoreRecord")->trigger(); }, {choose(file)}), 1);

        RecordDatabase db;
        QVERIFY(db.open(url));
        QVector<TestRecord> records;
        QString error;
        QTRY_VERIFY(readRecords(db, RecordFilter(), records, error) && records.size() == 1);
        QCOMPARE(records.first().forward, data.forwardStroke);
        QCOMPARE(records.first().back, data.returnStroke);
        const QJsonObject json = records.first().record;
        QCOMPARE(json.value("source").toString(), QStringLiteral("file"));
        QCOMPARE(json.value("sample").toString(), QStringLiteral("F-7"));
        QCOMPARE(json.value("results").toObject().value("return").toObject().value("peak_force_N").toDouble(), 20.75);
        QCOMPARE(json.value("quality").toObject(), QJsonObject());
        // Storing a file does not count the sample on.
        QCOMPARE(child<QLineEdit>(&window, "sampleEdit")->text(), QStringLiteral("F-7"));
    }

    void historyFiltersReachTheDatabase()
    {
        HistoryWindow window;
        QSignalSpy listed(&window, &HistoryWindow::listed);
        window.setDatabase(sqliteUrl(databasePath()));
        QVERIFY(listed.wait());
        QCOMPARE(listed.last().at(0).toInt(), RecordCount);

        const auto listWith = [&](const std::function<void()> &set) {
            set();
            window.refresh();
            return listed.wait() ? listed.last().at(0).toInt() : -1;
        };
        auto *batch = child<QLineEdit>(&window, "batchEdit");
        auto *verdict = child<QComboBox>(&window, "verdictCombo");
        auto *search = child<QLineEdit>(&window, "searchEdit");
        auto *method = child<QComboBox>(&window, "methodCombo");
        QCOMPARE(listWith([&] { batch->setText(QStringLiteral("B2")); }), RecordCount / 3);
        QStringList batches = column(*model(window), RecordTableModel::Batch);
        batches.removeDuplicates();
        QCOMPARE(batches, QStringList{QStringLiteral("B2")});
        // i = 1 (mod 3) and 0 (mod 5)
        QCOMPARE(listWith([&] { verdict->setCurrentIndex(verdict->findData(QStringLiteral("fail"))); }), 20);
        QCOMPARE(listWith([&] { batch->clear(); verdict->setCurrentIndex(0); search->setText(QStringLiteral("CRACK")); }), 6);
        // The search also goes over the sample; "_" is a character, not a wildcard.
        QCOMPARE(listWith([&] { search->setText(QStringLiteral("s-12")); }), 10);
        QCOMPARE(listWith([&] { search->setText(QStringLiteral("S_12")); }), 0);
        QCOMPARE(listWith([&] { search->clear(); method->setCurrentIndex(method->findData(QStringLiteral("Peel"))); }),
                 RecordCount / 2);
        QCOMPARE(method->count(), 3);  // any, Crush, Peel

        // Local dates, both ends inclusive.
        const QDate since = FirstRecordAt.addSecs(3600 * 40).toLocalTime().date();
        const QDate until = since.addDays(2);
        int expected = 0;
        for (int i = 1; i < RecordCount; i += 2) {
            const QDate day = FirstRecordAt.addSecs(3600 * i).toLocalTime().date();
            expected += day >= since && day <= until;
        }
        QCOMPARE(listWith([&] {
                     child<QCheckBox>(&window, "sinceCheck")->setChecked(true);
                     child<QDateEdit>(&window, "sinceEdit")->setDate(since);
                     child<QCheckBox>(&window, "untilCheck")->setChecked(true);
                     child<QDateEdit>(&window, "untilEdit")->setDate(until);
                 }),
                 expected);
    }

    // A file that is not a records database is read from nowhere and written never;
    // the window says why it lists nothing.
    void historyOfAForeignFile()
    {
        const QString path = dir.filePath(QStringLiteral("notes.txt"));
        QFile foreign(path);
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("lab notes, not records\n");
        foreign.close();
        HistoryWindow window;
        QSignalSpy listed(&window, &HistoryWindow::listed);
        window.setDatabase(sqliteUrl(path));
        QVERIFY(listed.wait());
        QCOMPARE(listed.last().at(0).toInt(), 0);
        QVERIFY2(child<QLabel>(&window, "countLabel")->text().contains(QStringLiteral("not a Quelmar records database")),
                 qPrintable(child<QLabel>(&window, "countLabel")->text()));
        QVERIFY(foreign.open(QIODevice::ReadOnly));
        QCOMPARE(foreign.readAll(), QByteArray("lab notes, not records\n"));
    }

    void historySortsResultsAsNumbers()
    {
        HistoryWindow window;
        QSignalSpy listed(&window, &HistoryWindow::listed);
        window.setDatabase(sqliteUrl(databasePath()));
        QVERIFY(listed.wait());
        const QAbstractItemModel *view = child<QTableView>(&window, "recordsView")->model();
        // Newest first.
        QCOMPARE(view->index(0, RecordTableModel::Sample).data().toString(), QStringLiteral("S-299"));
        const int peak = RecordTableModel::FirstResult + mainResultPaths({}).indexOf(QStringLiteral("forward.peak_force_N"));
        QCOMPARE(view->headerData(peak, Qt::Horizontal).toString(), QStringLiteral("forward.peak_force_N"));
        child<QTableView>(&window, "recordsView")->sortByColumn(peak, Qt::AscendingOrder);
        QStringList peaks = column(*view, peak);
        QCOMPARE(peaks.first(), QStringLiteral("0.5"));
        QCOMPARE(peaks.at(9), QStringLiteral("10.5"));  // after 9.5, not after 1.5
        QCOMPARE(peaks.last(), QString());  // the record without one
        peaks.removeLast();
        for (int row = 1; row < peaks.size(); ++row)
            QVERIFY2(peaks.at(row - 1).toDouble() < peaks.at(row).toDouble(), qPrintable(peaks.at(row)));
    }

    void statisticsOfTheListedRecords()
    {
        HistoryWindow window;
        QSignalSpy listed(&window, &HistoryWindow::listed);
        listPeelOfBatchB2(window, listed);
        if (QTest::currentTestFailed())
            return;
        auto *method = child<QComboBox>(&window, "methodCombo");

        child<QPushButton>(&window, "statisticsBtn")->click();
        StatisticsWindow *statistics = nullptr;
        QTRY_VERIFY((statistics = window.findChild<StatisticsWindow *>()));
        const QTableWidget *table = child<QTableWidget>(statistics, "statisticsTable");
        const QList<QTableWidgetItem *> found = table->findItems(QStringLiteral("forward.peak_force_N"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QStringList cells;
        for (int c = 1; c < table->columnCount(); ++c)
            cells << table->item(found.first()->row(), c)->text();
        // Step 6 over 50 values: sd = 6 sqrt(50 * 51 / 12); Cpk = (148.5 - 0) / (3 sd).
        const double sd = 6 * std::sqrt(50.0 * 51 / 12);
        QCOMPARE(cells, (QStringList{"50", "148.5", QString::number(sd, 'g', 6), "1.5", "295.5",
                                     QString::number(100 * sd / 148.5, 'g', 6), QString::number(148.5 / (3 * sd), 'g', 6)}));
        // Crush sets no limits, so over both methods there is no Cpk.
        delete statistics;
        child<QLineEdit>(&window, "batchEdit")->clear();
        method->setCurrentIndex(0);
        window.refresh();
        QVERIFY(listed.wait());
        child<QPushButton>(&window, "statisticsBtn")->click();
        QTRY_VERIFY((statistics = window.findChild<StatisticsWindow *>()));
        const QTableWidget *all = child<QTableWidget>(statistics, "statisticsTable");
        const int row = all->findItems(QStringLiteral("forward.peak_force_N"), Qt::MatchExactly).first()->row();
        QCOMPARE(all->item(row, 1)->text(), QString::number(RecordCount - 1));  // record 8 has none
        QCOMPARE(all->item(row, 7)->text(), QStringLiteral("–"));
    }

    // The batch report of the listed records (none chosen): one row each, their statistics.
    void batchReportOfTheListedRecords()
    {
        HistoryWindow window;
        QSignalSpy listed(&window, &HistoryWindow::listed);
        listPeelOfBatchB2(window, listed);
        if (QTest::currentTestFailed())
            return;

        const QString pdf = dir.filePath(QStringLiteral("batch.pdf"));
        QCOMPARE(runModal([&] { child<QPushButton>(&window, "reportBtn")->click(); }, {choose(pdf)}), 1);
        QTRY_VERIFY(QFile::exists(pdf));
        const QString text = pdfText(pdf);
        for (int i = 0; i < RecordCount; ++i) {
            const QString sample = QStringLiteral("S-%1").arg(i, 3, 10, QLatin1Char('0'));
            QCOMPARE(text.count(sample), i % 6 == 1 ? 1 : 0);
        }
        // Peak forces 1.5, 7.5, ... 295.5: a mean of 148.5, shown with the stand's 0 decimals.
        QVERIFY2(QRegularExpression(QStringLiteral("Peak force \\(forward\\)\\s+N\\s+50\\s+149\\s")).match(text).hasMatch(),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(pdfPageCount(pdf))));
    }

    void overlayNamesEachCurveBySample()
    {
        QVector<TestRecord> records;
        for (int i = 0; i < 50; ++i) {
            const RecordInput input = madeUp(i);
            TestRecord record;
            record.seq = i + 1;
            record.record = recordJson(input);
            record.forward = input.forward;
            record.back = input.back;
            records.append(record);
        }
        records[3].record.insert(QStringLiteral("sample"), QString());
        OverlayWindow overlay;
        overlay.showRecords(records);
        QCustomPlot *plot = child<QCustomPlot>(&overlay, "overlayPlot");
        QCOMPARE(plot->graphCount(), 100);
        QCOMPARE(plot->legend->itemCount(), 50);
        QCOMPARE(plot->graph(0)->name(), QStringLiteral("S-000"));
        QCOMPARE(plot->graph(2 * 49)->name(), QStringLiteral("S-049"));
        QCOMPARE(plot->graph(2 * 3)->name(), QStringLiteral("record 4"));
        QCOMPARE(plot->graph(1)->dataCount(), 20);
        QSet<QRgb> colours;
        for (int i = 0; i < 50; ++i)
            colours.insert(plot->graph(2 * i)->pen().color().rgb());
        QCOMPARE(colours.size(), 50);

        child<QCheckBox>(&overlay, "returnCheckBox")->setChecked(false);
        QVERIFY(plot->graph(0)->visible());
        QVERIFY(!plot->graph(1)->visible());
        child<QCheckBox>(&overlay, "forwardCheckBox")->setChecked(false);
        QVERIFY(!plot->graph(98)->visible());
    }

private:
    // Batch B2 by Peel: i = 1 (mod 6), peak forces 1.5, 7.5, ... 295.5.
    void listPeelOfBatchB2(HistoryWindow &window, QSignalSpy &listed)
    {
        window.setDatabase(sqliteUrl(databasePath()));
        QVERIFY(listed.wait());
        child<QLineEdit>(&window, "batchEdit")->setText(QStringLiteral("B2"));
        auto *method = child<QComboBox>(&window, "methodCombo");
        method->setCurrentIndex(method->findData(QStringLiteral("Peel")));
        window.refresh();
        QVERIFY(listed.wait());
        QCOMPARE(listed.last().at(0).toInt(), 50);
    }

    QString databasePath() const { return dir.filePath(QStringLiteral("records.sqlite")); }
    static const QAbstractItemModel *model(HistoryWindow &window)
    {
        return child<QTableView>(&window, "recordsView")->model();
    }

    QTemporaryDir dir;
};

QTEST_MAIN(HistoryTest)
#include "tst_history.moc"

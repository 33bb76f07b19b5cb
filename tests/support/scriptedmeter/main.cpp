// scriptedmeter: plays a cable meter on a new pseudo-terminal until it has run its transactions.
// The first line on stdout is "slave <device node>"; open that node as the meter's serial port.
// After each transaction it prints what the host did:
//   "id <ID> <IDCode>", "date <YYYYMMDDHHNN>", "acks <n>", "error <text>", then "done <n> completed"
//   or "done <n> incomplete".
#include "support/ScriptedMeter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

// Accepts decimal or 0x-prefixed hex in either case: 0x53 gives 83, while 300 parses but sets ok
// to false. The value is returned even when ok is false.
uint ByteOption(const QString& text, bool& ok)
{
    const uint value = text.startsWith("0x", Qt::CaseInsensitive) ? text.mid(2).toUInt(&ok, 16) : text.toUInt(&ok);
    ok = ok && value <= 0xFF;
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription("A scripted cable meter on a pseudo-terminal.");
    cli.addHelpOption();
    // Each entry is name, help, value name and default. The three entries without a value name are
    // plain switches. stop-in-reading and damage have no default, so only isSet tells whether they
    // were given.
    const QList<QCommandLineOption> options = {
        {"header", "Header byte (default 0x53).", "byte", "0x53"},
        {"model", "Model byte (default 0x30).", "byte", "0x30"},
        {"id", "Meter ID, 6 hex digits.", "hex", "123456"},
        {"idcode", "ID code, 32 hex digits.", "hex", "00112233445566778899AABBCCDDEEFF"},
        {"readings", "Number of glucose readings.", "n", "0"},
        {"start", "Date of the first reading (ISO, default 2024-01-01T06:00).", "date", "2024-01-01T06:00"},
        {"step-minutes", "Minutes between readings.", "n", "60"},
        {"value", "Value of every reading (default: varying 40..439).", "mg/dL", "-1"},
        {"count", "Count of readings the identity reports (default: the readings).", "n", "-1"},
        {"transactions", "Transactions to run, 0 for no end (default 1).", "n", "1"},
        {"gap-ms", "Pause between transactions.", "ms", "500"},
        {"search-repeat-ms", "Repeat an unanswered search this often.", "ms", "500"},
        {"answer-timeout-ms", "Wait this long for an answer.", "ms", "2000"},
        {"chunking", "frames, bytes, random or aa.", "kind", "frames"},
        {"seed", "Seed of the random chunks.", "n", "1"},
        {"burst", "Readings and end in one piece, without waiting for acknowledgements."},
        {"omit-end", "Never send the end frame."},
        {"lipid-end", "End with the lipid analyzer's frame."},
        {"stop-in-reading", "Fall silent after <bytes> bytes of reading <index>.", "index:bytes"},
        {"damage", "Overwrite byte <offset> of reading <index> with <value>.", "index:offset:value"},
    };
    cli.addOptions(options);
    cli.process(app);

    QTextStream out(stdout);
    // Writes to stderr and gives exit code 2 for every bad option.
    auto fail = [&](const QString& text) {
        QTextStream(stderr) << "scriptedmeter: " << text << Qt::endl;
        return 2;
    };

    TScriptedMeter meter;
    // The pseudo-terminal is checked before any option is read.
    if (!meter.IsOpen())
        return fail(meter.OpenError());
    bool ok = false;
    meter.SetHeader(quint8(ByteOption(cli.value("header"), ok)));
    if (!ok)
        return fail("bad --header");
    meter.SetModel(quint8(ByteOption(cli.value("model"), ok)));
    if (!ok)
        return fail("bad --model");
    // Hex digits are upper-cased before the meter receives them.
    meter.SetID(cli.value("id").toUpper());
    meter.SetIDCode(cli.value("idcode").toUpper());
    const QDateTime start = QDateTime::fromString(cli.value("start"), Qt::ISODate);
    if (!start.isValid())
        return fail("bad --start");
    const int readings = cli.value("readings").toInt();
    const int step = cli.value("step-minutes").toInt();
    const int value = cli.value("value").toInt();
    for (int i = 0; i < readings; ++i)
        meter.AddGlucose(start.addSecs(qint64(i) * step * 60), value < 0 ? 40 + (i * 37) % 400 : value);
    meter.SetCount(cli.value("count").toInt());
    meter.SetSearchRepeatMs(cli.value("search-repeat-ms").toInt());
    meter.SetAnswerTimeoutMs(cli.value("answer-timeout-ms").toInt());
    const QString chunking = cli.value("chunking");
    using C = TScriptedMeter::TChunking;
    // Any --chunking text other than bytes, random or aa falls back to whole frames.
    const C kind = chunking == "bytes" ? C::Bytes : chunking == "random" ? C::Random : chunking == "aa" ? C::SplitAfterAA : C::Frames;
    meter.SetChunking(kind, cli.value("seed").toUInt());
    meter.SetBurst(cli.isSet("burst"));
    meter.SetOmitEnd(cli.isSet("omit-end"));
    meter.SetLipidEnd(cli.isSet("lipid-end"));
    if (cli.isSet("stop-in-reading")) {
        // Needs exactly two parts; toInt turns anything that isn't a number into 0 without an
        // error.
        const QStringList p = cli.value("stop-in-reading").split(':');
        if (p.size() != 2)
            return fail("bad --stop-in-reading");
        meter.SetStopInReading(p[0].toInt(), p[1].toInt());
    }
    if (cli.isSet("damage")) {
        const QStringList p = cli.value("damage").split(':');
        if (p.size() != 3)
            return fail("bad --damage");
        meter.SetDamage(p[0].toInt(), p[1].toInt(), quint8(ByteOption(p[2], ok)));
    }

    const int transactions = cli.value("transactions").toInt();
    const int gap = cli.value("gap-ms").toInt();
    int done = 0;
    // Runs after each transaction: prints what the host wrote, the acknowledgements and the
    // errors, then calls ClearHost and either quits or queues the next transaction.
    QObject::connect(&meter, &TScriptedMeter::Done, &app, [&] {
        ++done;
        if (!meter.WrittenID().isEmpty())
            out << "id " << meter.WrittenID() << ' ' << meter.WrittenIDCode() << '\n';
        if (!meter.WrittenDate().isEmpty())
            out << "date " << meter.WrittenDate() << '\n';
        out << "acks " << meter.Acks() << '\n';
        for (const QString& e : meter.Errors())
            out << "error " << e << '\n';
        // Only this line flushes with Qt::endl, so a reader sees each report whole once the done
        // line arrives.
        out << "done " << done << (meter.Completed() ? " completed" : " incomplete") << Qt::endl;
        meter.ClearHost();
        // With --transactions 0 this never holds, and the meter runs until it is killed.
        if (transactions > 0 && done >= transactions)
            QTimer::singleShot(200, &app, [] { QCoreApplication::quit(); });   // let the last frame out
        else
            QTimer::singleShot(gap, &meter, [&] { meter.StartTransaction(); });
    });

    // Printed and flushed before the first transaction is queued, so the host can open the node
    // first.
    out << "slave " << meter.SlavePath() << Qt::endl;
    // A zero delay starts the first transaction as soon as the event loop runs.
    QTimer::singleShot(0, &meter, [&] { meter.StartTransaction(); });
    return app.exec();
}

// velmar-bench: a generated hotel year and the figures staff feel.
//
//   velmar-bench generate --rooms N --days D --seed S --start yyyy-mm-dd
//                [--option Key=Value ...] [--program DIR] [--log FILE] TARGET
//   velmar-bench run [--repeat K] [--json FILE] [--dump DIR] [--program DIR] [--only TEXT]
//                [--from dd/MM/yyyy] [--to dd/MM/yyyy] TARGET
//   velmar-bench terminals --terminals T --seconds S [--program DIR] TARGET
//   velmar-bench bill --stay KEY --out "dd/MM/yyyy HH:mm" [--lastday P] [--advance A]
//                [--billno N] (--preview | --post) [--csv FILE] [--option Key=Value ...]
//                [--program DIR] TARGET
//   velmar-bench print-bill --stay KEY [--option Key=Value ...] [--program DIR] --pdf OUT.pdf TARGET
//   velmar-bench report WINDOW [--from dd/MM/yyyy] [--to dd/MM/yyyy] [--set CONTROL=VALUE ...]
//                [--option KEY=VALUE ...] [--program DIR] --csv FILE COMPANY
//
// TARGET is a SQLite file or a postgresql:// connection string, given last or
// in the environment variable VELMAR_BENCH_TARGET (TargetVariable). The settings
// file is in --program DIR, else beside a SQLite file, else in the folder named
// after a PostgreSQL database (BenchTarget::namedProgramDir).

#include "bench/BenchCommands.h"
#include "db/CoreFiles.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

namespace {

const char *const Usage =
    "Usage: velmar-bench COMMAND [options] TARGET\n"
    "\n"
    "TARGET is a SQLite file or a postgresql://user@host:port/db connection string.\n"
    "Without TARGET on the command line, the environment variable VELMAR_BENCH_TARGET\n"
    "gives it: a connection string with a password belongs there (or the password in\n"
    "~/.pgpass), never on a command line, which every user of the machine can read:\n"
    "  VELMAR_BENCH_TARGET='postgresql://clerk:PASSWORD@dbserver/hotel' velmar-bench run\n"
    "Every command reads [Options] of the settings file \"Velmar.ini\" in its program\n"
    "folder: --program DIR when given; else the SQLite file's folder; else, for a\n"
    "PostgreSQL target, the folder named after the database,\n"
    "~/.local/share/velmar-bench/DATABASE@HOST_PORT ($XDG_DATA_HOME/velmar-bench/..\n"
    "when set; a socket folder as host is written with \"_\" for \"/\"), so the options\n"
    "generate writes are found by every later command on the same database.\n"
    "\n"
    "Commands:\n"
    "  generate --rooms N --days D --seed S --start yyyy-mm-dd [--option Key=Value ...]\n"
    "           [--program DIR] [--log FILE] TARGET\n"
    "      Makes a new company database (a new SQLite file, or an empty PostgreSQL\n"
    "      database) and fills it day by day through the application's own classes:\n"
    "      masters, check-ins (walk-ins and from bookings), charges (single and\n"
    "      item-wise slips), tariff changes and check-outs. Deterministic for a seed.\n"
    "      --option values go into [Options] of the program folder's \"Velmar.ini\".\n"
    "      --log FILE writes one CSV line per check-out.\n"
    "  run [--repeat K] [--json FILE] [--dump DIR] [--program DIR] [--only TEXT]\n"
    "      [--from dd/MM/yyyy] [--to dd/MM/yyyy] TARGET\n"
    "      Times (minimum of K runs) opening the company, the baseline aggregate\n"
    "      scan of the period, each report builder over the period (the one-day\n"
    "      reports over its last day), the grid preview of the largest result, the\n"
    "      check-out of a 30-day stay with 300 charges (rolled back) and the login;\n"
    "      prints a table with each figure's ratio to the baseline and the peak memory.\n"
    "      --only TEXT measures only the figures whose name holds TEXT. The period is\n"
    "      --from to --to, else the first to the last day of the charges.\n"
    "  terminals --terminals T --seconds S [--program DIR] TARGET\n"
    "      T processes, each its own connection, check guests in, post charges and\n"
    "      check out on the same database at once; then checks the database. The\n"
    "      processes get TARGET through VELMAR_BENCH_TARGET, not their command lines.\n"
    "      Exit code 1 when a check fails.\n"
    "  bill --stay KEY --out \"dd/mm/yyyy hh:mm\" [--lastday P] [--advance A] [--billno N]\n"
    "       (--preview | --post) [--csv FILE] [--option Key=Value ...] [--program DIR] TARGET\n"
    "      The check-out window's bill of the open stay KEY leaving at --out. The boxes\n"
    "      not given take what the window's lookup fills in (the advance from the stay's\n"
    "      receipts, the last-day percentage offered, the bill number proposed).\n"
    "      --preview writes the lines the Preview's computation would post, then the four\n"
    "      totals as the window shows them; --post posts the bill as the window's Update\n"
    "      does after that Preview (a refusal exits 1 with its message) and writes the\n"
    "      lines written and their totals. The telephone line request that follows a\n"
    "      check-out is not sent. CSV (to --csv FILE, else standard output):\n"
    "        kind,tcode,vouchno,cdate,account,acname,amount,lt,eb,total\n"
    "      one line per bill line (kind room, extrabed, tax or charge; eb repeats an\n"
    "      extra-bed line's amount as the grid's \"Extra Bed\" column; total is amount +\n"
    "      lt), then total,<name>,,,,,<value>,,, for stax, totamt, ntot and restamt.\n"
    "  print-bill --stay KEY [--option Key=Value ...] [--program DIR] --pdf OUT.pdf TARGET\n"
    "      The posted bill of stay KEY printed with the line choice \"All\" through the\n"
    "      shipped bill layout into a PDF (no printer, no print-log row).\n"
    "      For bill and print-bill, --option values go into [Options] of the settings\n"
    "      file as generate writes them, without generate's defaults.\n"
    "  report WINDOW [--from dd/MM/yyyy] [--to dd/MM/yyyy] [--set CONTROL=VALUE ...]\n"
    "         [--option KEY=VALUE ...] [--program DIR] --csv FILE COMPANY\n"
    "      Opens the report window WINDOW (e.g. frmDailyRcptReport) without a display,\n"
    "      puts --from and --to into its period boxes, sets its controls by name\n"
    "      (--set \"Option1(2)=1\", --set \"txtFields(7)=10:00\", --set chkAll=1: a box's\n"
    "      text, a check or option button on or off, a list's item), runs its builder\n"
    "      as Preview does with the --option values in [Options] of its settings, and\n"
    "      writes the rows to FILE as CSV (header: the field names, as run --dump).\n"
    "      Boxes the window shows are printed on standard error; questions are\n"
    "      answered Yes.\n"
    "\n"
    "Exit codes: 0 done, 1 failed, 2 bad arguments.\n";

}  // namespace

int main(int argc, char **argv)
{
    forbidCoreFiles();
    // The login is measured on the offscreen platform, so the bench runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList args = application.arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")
        || args.first() == QLatin1String("help")) {
        std::fputs(Usage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    if (args.contains(QStringLiteral("--help"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (command == QLatin1String("generate"))
        return benchGenerate(args);
    if (command == QLatin1String("run"))
        return benchRun(args);
    if (command == QLatin1String("terminals"))
        return benchTerminals(args, application.applicationFilePath());
    if (command == QLatin1String("bill"))
        return benchBill(args);
    if (command == QLatin1String("print-bill"))
        return benchPrintBill(args);
    if (command == QLatin1String("report"))
        return benchReport(args);
    if (command == QLatin1String(TerminalWorkerCommand))
        return benchTerminalWorker(args);
    std::fprintf(stderr, "velmar-bench: unknown command %s\n\n%s", qPrintable(command), Usage);
    return 2;
}

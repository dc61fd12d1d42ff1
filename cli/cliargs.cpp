/*
 * Turns a korvanta-cli argument list into CliOptions or into usage text with an exit code. The
 * first argument picks a subcommand from cliSubcommands(); each later "--" argument is looked up
 * in the OptionRule table, where a rule is visible only if its group is 0 or shares a bit with the
 * subcommand's groups, and its apply lambda writes into the options and returns an error text.
 * Once every argument has been applied, --help and --version return early, then checkCombination
 * checks rules that span several options. Every failure goes through usageError, so it carries
 * kExitUsage and usage text narrowed to the command. usageText uses the same group bits to pick
 * which option sections to print.
 */
#include "cli/cliargs.h"

#include "common/extlists.h"

#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <optional>

namespace {

// Shared by the --from/--to error messages and the usage text, so both describe the same accepted
// forms.
const QString kTimeHint = QStringLiteral("HH:MM:SS.mmm or seconds");

// One option: its name, the group it belongs to (0: every subcommand),
// whether it takes a value, and what it does to the options. apply returns
// an error text, empty when the value was good.
struct OptionRule {
    // A name may appear more than once with different groups ("--to" does); findRule picks by
    // group, so such entries must not share a group bit.
    QString name;
    // Bit mask of Cli* groups; 0 makes the option valid under every subcommand.
    unsigned group;
    bool takesValue;
    // For options without a value it receives an empty string; it may change several fields at
    // once, for example --rotate 180.
    std::function<QString(CliOptions&, const QString&)> apply;
};

// The range is inclusive at both ends; text that toInt rejects, including numbers too large for
// int, gives nullopt just like an out-of-range value, so callers report both the same way.
std::optional<int> wholeNumber(const QString& text, int low, int high) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return std::nullopt;
    return v;
}

// Marks the setting as enabled only when the value is good, e.g. "150" gives {true, 150}, while
// "10" or "abc" leave it unchanged and return the error.
QString percent(PercentSetting& setting, const QString& name, const QString& value) {
    const std::optional<int> v = wholeNumber(value, 20, 800);
    if (!v)
        return name + " wants a percentage from 20 to 800, not '" + value + "'";
    setting = {true, *v};
    return {};
}

// parseTimeText returns -1 on bad text, so target is overwritten with -1 before the error is
// returned; elsewhere a negative time means the option was not given.
QString timeOption(qint64& target, const QString& name, const QString& value) {
    target = parseTimeText(value);
    if (target < 0)
        return name + ": '" + value + "' is not a time (" + kTimeHint + ")";
    return {};
}

const QList<OptionRule>& optionRules() {
    // Built once on first use; findRule returns pointers into this list, which stay valid because
    // the list is static.
    static const QList<OptionRule> rules = {
        {"--jobs", 0, true,
         [](CliOptions& o, const QString& v) -> QString {
             // Only the last --jobs counts, because each one overwrites o.jobs.
             const std::optional<int> n = wholeNumber(v, 1, 64);
             if (!n)
                 return "--jobs wants a whole number from 1 to 64, not '" + v + "'";
             o.jobs = *n;
             return {};
         }},
        {"--dry-run", 0, false, [](CliOptions& o, const QString&) { return o.dryRun = true, QString(); }},
        {"--quiet", 0, false, [](CliOptions& o, const QString&) { return o.quiet = true, QString(); }},
        {"--help", 0, false, [](CliOptions& o, const QString&) { return o.help = true, QString(); }},
        {"--version", 0, false, [](CliOptions& o, const QString&) { return o.version = true, QString(); }},

        {"--audio-only", CliEffects, false,
         [](CliOptions& o, const QString&) -> QString {
             // The check runs in both directions, so the pair is refused whichever comes first;
             // repeating the same flag is allowed.
             if (o.kind == OutputKind::MuteVideo)
                 return QStringLiteral("--audio-only and --mute exclude each other");
             o.kind = OutputKind::Audio;
             return {};
         }},
        {"--mute", CliEffects, false,
         [](CliOptions& o, const QString&) -> QString {
             if (o.kind == OutputKind::Audio)
                 return QStringLiteral("--audio-only and --mute exclude each other");
             o.kind = OutputKind::MuteVideo;
             return {};
         }},
        {"--size", CliEffects, true,
         [](CliOptions& o, const QString& v) -> QString {
             // Anchored, digits only, with x or X between them: "1280x720" gives 1280 by 720,
             // while "1280x1" or "1280 x 720" fail.
             static const QRegularExpression re(QStringLiteral("^(\\d+)[xX](\\d+)$"));
             const QRegularExpressionMatch m = re.match(v);
             const std::optional<int> w = m.hasMatch() ? wholeNumber(m.captured(1), 2, 10000) : std::nullopt;
             const std::optional<int> h = m.hasMatch() ? wholeNumber(m.captured(2), 2, 10000) : std::nullopt;
             if (!w || !h)
                 return "--size wants WxH with sides from 2 to 10000, not '" + v + "'";
             // customSize is what checkCombination checks for --pad and --crop, not the width or
             // height values.
             o.customSize = true;
             o.width = *w;
             o.height = *h;
             return {};
         }},
        {"--pad", CliEffects, false, [](CliOptions& o, const QString&) { return o.pad = true, QString(); }},
        {"--hflip", CliEffects, false,
         [](CliOptions& o, const QString&) { return o.transform.hflip = !o.transform.hflip, QString(); }},
        {"--vflip", CliEffects, false,
         [](CliOptions& o, const QString&) { return o.transform.vflip = !o.transform.vflip, QString(); }},
        {"--rotate", CliEffects, true,
         [](CliOptions& o, const QString& v) -> QString {
             // Clockwise; a half turn is both flips.
             if (v == "90")
                 o.transform.transpose1 = true;
             else if (v == "270")
                 o.transform.transpose2 = true;
             else if (v == "180") {
                 // Toggling rather than setting lets the flips combine: --hflip then --rotate 180
                 // leaves only vflip, and two --rotate 180 cancel out; 90 and 270 set their flags
                 // and do not toggle.
                 o.transform.hflip = !o.transform.hflip;
                 o.transform.vflip = !o.transform.vflip;
             } else
                 return "--rotate wants 90, 180 or 270, not '" + v + "'";
             return {};
         }},
        {"--motion", CliEffects, true,
         [](CliOptions& o, const QString& v) { return percent(o.motion, "--motion", v); }},
        {"--volume", CliEffects, true,
         [](CliOptions& o, const QString& v) { return percent(o.volume, "--volume", v); }},
        {"--tempo", CliEffects, true,
         [](CliOptions& o, const QString& v) { return percent(o.tempo, "--tempo", v); }},

        {"--from", CliCutRange, true,
         [](CliOptions& o, const QString& v) { return timeOption(o.fromUs, "--from", v); }},
        {"--to", CliCutRange, true,
         [](CliOptions& o, const QString& v) { return timeOption(o.toUs, "--to", v); }},
        {"--crop", CliCutRange, true,
         [](CliOptions& o, const QString& v) -> QString {
             // A part that fails to parse is skipped, so n ends up shorter than parts and the size
             // check below rejects the value.
             const QStringList parts = v.split(':');
             QList<int> n;
             for (const QString& p : parts) {
                 if (const std::optional<int> x = wholeNumber(p, 0, 100000))
                     n.append(*x);
             }
             if (parts.size() != 4 || n.size() != 4 || n[0] < 2 || n[1] < 2)
                 return "--crop wants W:H:X:Y (W and H at least 2), not '" + v + "'";
             o.crop = true;
             // Stored as X, Y, X+W, Y+H: "640:360:10:20" gives {10, 20, 650, 380}.
             o.cropEdges = {n[2], n[3], n[2] + n[0], n[3] + n[1]};
             return {};
         }},

        {"--to", CliConvert, true,
         [](CliOptions& o, const QString& v) -> QString {
             // ".mkv", "mkv" and " MKV " all become "*.MKV", which is the form checkCombination
             // looks up in the extension lists.
             QString ext = v.trimmed();
             if (ext.startsWith('.'))
                 ext.remove(0, 1);
             if (ext.isEmpty() || ext.contains('/'))
                 return "--to wants a format such as mp4, not '" + v + "'";
             o.targetFormat = "*." + ext.toUpper();
             return {};
         }},
        {"--out", CliConvert, true,
         [](CliOptions& o, const QString& v) -> QString {
             // Reached with an empty value only through "--out=", because a separate argument is
             // taken whatever it holds.
             if (v.isEmpty())
                 return QStringLiteral("--out wants a folder");
             o.outDir = v;
             return {};
         }},

        {"--slurm", CliCluster, false,
         [](CliOptions& o, const QString&) { return o.slurm = true, QString(); }},
        {"--slurm-opt", CliCluster, true,
         [](CliOptions& o, const QString& v) { return o.slurmOptions.append(v), QString(); }},
        {"--wait", CliCluster, false, [](CliOptions& o, const QString&) { return o.wait = true, QString(); }},
        {"--work", CliCluster, true,
         [](CliOptions& o, const QString& v) -> QString {
             if (v.isEmpty())
                 return QStringLiteral("--work wants a folder");
             o.workDir = v;
             return {};
         }},
        {"--from-manifest", CliCluster, true,
         [](CliOptions& o, const QString& v) { return o.manifest = v, QString(); }},
        {"--index", CliCluster, true,
         [](CliOptions& o, const QString& v) -> QString {
             // Zero is allowed; a negative value elsewhere means no index was given.
             const std::optional<int> n = wholeNumber(v, 0, 1000000000);
             if (!n)
                 return "--index wants a whole number from 0, not '" + v + "'";
             o.index = *n;
             return {};
         }},
    };
    return rules;
}

// Returns a pointer into the static list or null; an empty name finds nothing, which usageText
// treats as "all commands".
const CliSubcommand* findSubcommand(const QString& name) {
    for (const CliSubcommand& c : cliSubcommands()) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// The first rule in table order that matches wins; for cut "--to" resolves to the time rule
// through CliCutRange, for convert to the format rule through CliConvert, and for join to neither,
// so it is unknown there.
const OptionRule* findRule(const QString& name, unsigned groups) {
    for (const OptionRule& r : optionRules()) {
        if (r.name == name && (r.group == 0 || (r.group & groups)))
            return &r;
    }
    return nullptr;
}

// With an empty or unknown command the appended usage lists every command and every option
// section.
CliParse usageError(const QString& message, const QString& command) {
    CliParse p;
    p.exitCode = kExitUsage;
    p.text = "korvanta-cli: " + message + "\n\n" + usageText(command);
    return p;
}

// The checks that need the whole line: combinations and what each
// subcommand requires. Empty when the line is good.
QString checkCombination(const CliOptions& o, const CliSubcommand& c) {
    // Any option that changes the picture; --audio-only refuses all of them together.
    const bool picture = o.customSize || o.crop || o.transform.hflip || o.transform.vflip ||
                         o.transform.transpose1 || o.transform.transpose2 || o.motion.enabled;
    if (o.kind == OutputKind::Audio && picture)
        return QStringLiteral(
            "--audio-only takes no picture options (--size, --crop, flips, --rotate, --motion)");
    if (o.kind == OutputKind::MuteVideo && (o.volume.enabled || o.tempo.enabled))
        return QStringLiteral("--mute takes no sound options (--volume, --tempo)");
    if (o.pad && !o.customSize)
        return QStringLiteral("--pad goes with --size");
    if (o.crop && o.customSize)
        return QStringLiteral("--crop and --size exclude each other");
    // Applied only when both times were given; an equal pair is refused as well, so a cut cannot
    // be empty.
    if (o.fromUs >= 0 && o.toUs >= 0 && o.toUs <= o.fromUs)
        return QStringLiteral("--to must come after --from");

    // Manifest mode needs both options and refuses the line's own files and targets; it returns
    // early, so the file count and the convert requirements below are not checked.
    if (!o.manifest.isEmpty() || o.index >= 0) {
        if (o.manifest.isEmpty() || o.index < 0)
            return QStringLiteral("--from-manifest and --index go together");
        if (!o.positional.isEmpty() || o.slurm || !o.targetFormat.isEmpty() || !o.outDir.isEmpty())
            return QStringLiteral("--from-manifest takes its files and settings from the manifest alone");
        return {};
    }
    // The Slurm extras are refused without --slurm rather than ignored.
    if (!o.slurm && (o.wait || !o.slurmOptions.isEmpty() || !o.workDir.isEmpty()))
        return QStringLiteral("--wait, --slurm-opt and --work go with --slurm");
    if (o.slurm && o.dryRun)
        return QStringLiteral("--dry-run and --slurm exclude each other");

    // maxFiles -1 means no upper bound: cut needs exactly 2 files, join at least 2, convert at
    // least 1.
    if (o.positional.size() < c.minFiles || (c.maxFiles >= 0 && o.positional.size() > c.maxFiles))
        return c.name + " wants " + c.synopsis;
    if (c.groups & CliConvert) {
        if (o.targetFormat.isEmpty())
            return QStringLiteral("convert wants --to EXT");
        if (o.outDir.isEmpty())
            return QStringLiteral("convert wants --out DIR");
        // The list follows the output kind, so with --audio-only --to must name a sound format.
        const QString& list = o.kind == OutputKind::Audio ? audioOutputExts : videoOutputExts;
        if (!splitExtList(list).contains(o.targetFormat, Qt::CaseInsensitive)) {
            // Turns "*.MP4 *.MKV" style entries into "mp4 mkv" for the message; mid(2) likewise
            // drops "*." from the requested format.
            QString names = splitExtList(list).join(' ').remove("*.").toLower();
            return "--to " + o.targetFormat.mid(2).toLower() + " is not one of the " +
                   (o.kind == OutputKind::Audio ? "sound" : "video") + " formats: " + names;
        }
    }
    return {};
}

} // namespace

// Fields in order: name, synopsis, summary, minimum and maximum file count (-1 no limit) and
// option groups.
const QList<CliSubcommand>& cliSubcommands() {
    static const QList<CliSubcommand> commands = {
        {"cut", "IN OUT", "cut the range --from TIME --to TIME of IN into OUT", 2, 2,
         CliEffects | CliCutRange},
        {"convert", "--to EXT --out DIR FILE...", "convert each FILE into DIR", 1, -1,
         CliEffects | CliConvert | CliCluster},
        {"join", "OUT FILE...", "join the FILEs, in order, into OUT", 2, -1, CliEffects},
    };
    return commands;
}

qint64 parseTimeText(const QString& text) {
    // Optional hours, then one or two digits each for minutes and seconds, then up to six fraction
    // digits; "1:30" is minutes and seconds, 90 s.
    static const QRegularExpression clock(
        QStringLiteral("^(?:(\\d+):)?(\\d{1,2}):(\\d{1,2})(?:\\.(\\d{1,6}))?$"));
    static const QRegularExpression seconds(QStringLiteral("^(\\d+)(?:\\.(\\d{1,6}))?$"));
    auto fraction = [](const QString& digits) -> qint64 {
        // Pads on the right to microseconds: ".5" gives "500000", ".25" gives "250000".
        return digits.isEmpty() ? 0 : digits.leftJustified(6, '0').toLongLong();
    };
    const QString t = text.trimmed();
    if (const QRegularExpressionMatch m = clock.match(t); m.hasMatch()) {
        const qint64 h = m.captured(1).isEmpty() ? 0 : m.captured(1).toLongLong();
        const qint64 min = m.captured(2).toLongLong();
        const qint64 s = m.captured(3).toLongLong();
        // Minutes and seconds above 59 are refused; "1:02:03.25" gives
        // ((1*60+2)*60+3)*1000000+250000 = 3723250000 µs.
        if (min > 59 || s > 59 || h > 100000)
            return -1;
        return ((h * 60 + min) * 60 + s) * 1000000 + fraction(m.captured(4));
    }
    if (const QRegularExpressionMatch m = seconds.match(t); m.hasMatch()) {
        // Capping the whole seconds at 12 digits keeps the multiplication by 1000000 inside
        // qint64.
        if (m.captured(1).size() > 12)
            return -1;
        return m.captured(1).toLongLong() * 1000000 + fraction(m.captured(2));
    }
    return -1;
}

QString usageText(const QString& command) {
    QString text = QStringLiteral("Usage: korvanta-cli COMMAND [OPTIONS] ...\n\nCommands:\n");
    const CliSubcommand* only = findSubcommand(command);
    for (const CliSubcommand& c : cliSubcommands()) {
        if (!only || only == &c)
            text += "  " + c.name + " " + c.synopsis + "\n      " + c.summary + "\n";
    }
    // With no known command every group bit is set, so all option sections are printed.
    const unsigned groups = only ? only->groups : ~0u;
    text += QStringLiteral("\nOptions:\n");
    if (groups & CliCutRange)
        text += QStringLiteral("  --from TIME --to TIME   the range of a cut (") + kTimeHint +
                ")\n  --crop W:H:X:Y          keep this area of the picture\n";
    if (groups & CliConvert)
        text += QStringLiteral("  --to EXT --out DIR      the target format and folder of convert\n");
    if (groups & CliEffects)
        text +=
            QStringLiteral("  --audio-only | --mute   sound only, or the picture without sound\n"
                           "  --size WxH [--pad]      frame size, padded to keep the proportion with --pad\n"
                           "  --hflip --vflip --rotate 90|180|270\n"
                           "  --motion PCT --volume PCT --tempo PCT   from 20 to 800\n");
    if (groups & CliCluster)
        text += QStringLiteral("  --slurm [--slurm-opt ARG]... [--wait] [--work DIR]\n"
                               "                          submit convert as one Slurm array job\n");
    text += QStringLiteral("  --jobs N                tasks at once (default 3)\n"
                           "  --dry-run               print the ffmpeg command lines, run nothing\n"
                           "  --quiet                 no progress\n"
                           "  --help --version\n\n"
                           "Exit status: 0 done, 1 a task failed, 2 bad arguments, 130 interrupted.\n");
    return text;
}

CliParse parseCommandLine(const QStringList& args) {
    if (args.isEmpty())
        return usageError(QStringLiteral("missing command"), QString());
    CliParse p;
    CliOptions& o = p.options;
    const QString first = args.constFirst();
    // Only the first argument is checked for -h; after a command a lone "-h" is an unknown option.
    if (first == "--help" || first == "-h") {
        p.exitCode = kExitOk;
        p.text = usageText();
        return p;
    }
    if (first == "--version") {
        p.exitCode = kExitOk;
        p.text = QStringLiteral("korvanta-cli " KRV_VERSION "\n");
        return p;
    }
    const CliSubcommand* command = findSubcommand(first);
    if (!command) {
        // A leading option gets its own message, because options are only accepted after the
        // command.
        if (first.startsWith('-'))
            return usageError("an option before the command: '" + first + "'", QString());
        return usageError("unknown command '" + first + "'", QString());
    }
    o.command = command->name;

    bool optionsEnd = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // "-" and anything not starting with "--" are positional; a single-dash word such as "-x"
        // is an error unless it follows "--".
        if (optionsEnd || !a.startsWith("--") || a == "-") {
            if (a.startsWith('-') && a != "-" && !optionsEnd)
                return usageError("unknown option '" + a + "'", o.command);
            o.positional.append(a);
            continue;
        }
        if (a == "--") {
            optionsEnd = true;
            continue;
        }
        QString name = a;
        QString value;
        bool inlineValue = false;
        // Splits at the first '=', so "--size=640x480" works and the value may contain further
        // '='; eq > 0 keeps "=x" from becoming an empty name.
        if (const int eq = a.indexOf('='); eq > 0) {
            name = a.left(eq);
            value = a.mid(eq + 1);
            inlineValue = true;
        }
        const OptionRule* rule = findRule(name, command->groups);
        if (!rule)
            return usageError("unknown option '" + name + "' for " + o.command, o.command);
        // The next argument is taken as the value whatever it holds, so "--out --quiet" sets the
        // folder to "--quiet".
        if (rule->takesValue && !inlineValue) {
            if (i + 1 >= args.size())
                return usageError(name + " needs a value", o.command);
            value = args.at(++i);
        } else if (!rule->takesValue && inlineValue) {
            return usageError(name + " takes no value", o.command);
        }
        // Rules run in command line order, so later values overwrite earlier ones and toggles such
        // as --hflip add up.
        const QString error = rule->apply(o, value);
        if (!error.isEmpty())
            return usageError(error, o.command);
    }
    // Checked after the loop, so a bad option anywhere on the line still wins, but help skips the
    // combination checks.
    if (o.help) {
        p.exitCode = kExitOk;
        p.text = usageText(o.command);
        return p;
    }
    if (o.version) {
        p.exitCode = kExitOk;
        p.text = QStringLiteral("korvanta-cli " KRV_VERSION "\n");
        return p;
    }
    const QString error = checkCombination(o, *command);
    if (!error.isEmpty())
        return usageError(error, o.command);
    return p;
}

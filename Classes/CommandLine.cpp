// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/CommandLine.h"

#include "platform/ui/AppTranslations.h"
#include "platform/ui/LocalizedStrings.h"

#include <QCommandLineParser>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

// Turns the argument list into a CommandLine value and prints help, version and error texts
// itself, before an application object exists. One option table feeds both the parser and the
// help, and its texts stay untranslated until text() looks them up through a translator loaded on
// first use. parse() settles matters in a fixed order: syntax mistakes, help, version, the values,
// then whether a window could open. A caller looks at `finished` first; the exit code is then 0
// for help and version, 2 for a mistake and 1 for a missing display.
constexpr const char *kContext = "CommandLine";

// parse() picks the options by their position in the table below, so a row added, removed or moved
// there needs the same change in parse().
struct OptionText {
    // Without dashes; optionName() adds them.
    QStringList names;
    const char *valueName; // nullptr for a switch
    const char *description;
};

// Every option with its help line; the parser and the help are made from this one list.
const OptionText kOptions[] = {
    {{QStringLiteral("h"), QStringLiteral("help")}, nullptr, QT_TRANSLATE_NOOP("CommandLine", "Show this help and exit.")},
    {{QStringLiteral("v"), QStringLiteral("version")}, nullptr, QT_TRANSLATE_NOOP("CommandLine", "Show the version and exit.")},
    {{QStringLiteral("documents")}, QT_TRANSLATE_NOOP("CommandLine", "DIR"), QT_TRANSLATE_NOOP("CommandLine", "Keep the melt in DIR.")},
    {{QStringLiteral("settings")}, QT_TRANSLATE_NOOP("CommandLine", "FILE"), QT_TRANSLATE_NOOP("CommandLine", "Read preferences from FILE.")},
    {{QStringLiteral("play")}, QT_TRANSLATE_NOOP("CommandLine", "SCRIPT"), QT_TRANSLATE_NOOP("CommandLine", "Play the input script SCRIPT, then exit (no display needed).")},
    {{QStringLiteral("record")}, QT_TRANSLATE_NOOP("CommandLine", "SCRIPT"), QT_TRANSLATE_NOOP("CommandLine", "Record this session's input into SCRIPT.")},
    {{QStringLiteral("window")}, QT_TRANSLATE_NOOP("CommandLine", "WIDTHxHEIGHT"),
     QT_TRANSLATE_NOOP("CommandLine", "Show the phone's screen in a window of this fixed size, status strip included (scripts: 320x480).")},
    {{QStringLiteral("verbose")}, nullptr, QT_TRANSLATE_NOOP("CommandLine", "Show the libraries' start-up messages too.")},
};

// Null when the interface is in English or no translation loads, and text() then shows the source
// strings. The result is kept either way, so a failed load is not tried again and a later change
// of language is not noticed.
const QTranslator *translator()
{
    // Read once, for the language the interface will use.
    static const std::unique_ptr<QTranslator> loaded = [] {
        auto own = std::make_unique<QTranslator>();
        const QLocale locale(LocalizedStrings::currentLanguage());
        // The source texts are English already, so English and the C locale skip the search for a
        // file.
        if (locale.language() == QLocale::English || locale.language() == QLocale::C ||
            !own->load(locale, QStringLiteral("goopix"), QStringLiteral("_"), QString::fromLatin1(AppTranslations::kDirectory))) {
            return std::unique_ptr<QTranslator>();
        }
        return own;
    }();
    return loaded.get();
}

QString optionName(const QString &name) { return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name; }

void print(std::FILE *stream, const QString &text)
{
    // fputs rather than a printf call: a percent sign in a file name or a translation is printed
    // as it stands.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

// Asks the translator directly instead of through tr(), which would need it installed in an
// application object. The context passed must stay equal to the one in the QT_TRANSLATE_NOOP
// marks, or no lookup finds its text.
QString CommandLine::text(const char *source)
{
    if (const QTranslator *own = translator()) {
        const QString translated = own->translate(kContext, source);
        // An empty result means there is no translation for this text; the source text is better
        // than a blank message.
        if (!translated.isEmpty()) {
            return translated;
        }
    }
    return QString::fromUtf8(source);
}

void CommandLine::complain(const QString &message) { print(stderr, QStringLiteral("goopix: ") + message + QLatin1Char('\n')); }

// A variable that is set but empty counts as not set.
bool CommandLine::hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Works in two passes: the first collects the rows and measures the left column, the second pads
// it so that the descriptions line up. In English the widest entry is "--window WIDTHxHEIGHT" with
// 21 characters, so the column is padded to 23 and, after the indent of 2, every description
// starts at the 26th character.
QString CommandLine::helpText()
{
    QString help = text(QT_TRANSLATE_NOOP("CommandLine", "Usage: goopix [OPTION...] [FILE...]")) + QLatin1Char('\n') +
                   text(QT_TRANSLATE_NOOP("CommandLine", "Melt photos with your fingers.")) + QStringLiteral("\n\n") +
                   text(QT_TRANSLATE_NOOP("CommandLine", "Options:")) + QLatin1Char('\n');
    QList<std::pair<QString, QString>> rows;
    qsizetype widest = 0;
    for (const OptionText &option : kOptions) {
        QStringList names;
        for (const QString &name : option.names) {
            names << optionName(name);
        }
        QString left = names.join(QStringLiteral(", "));
        if (option.valueName) {
            left += QLatin1Char(' ') + text(option.valueName);
        }
        widest = std::max(widest, left.size());
        rows.append({left, text(option.description)});
    }
    // The positional arguments are no option and so not in the table; their row has to be measured
    // separately.
    rows.append({text(QT_TRANSLATE_NOOP("CommandLine", "FILE...")),
                 text(QT_TRANSLATE_NOOP("CommandLine", "Melt this picture, or open this melt (.goopix), instead of the last melt."))});
    widest = std::max(widest, rows.last().first.size());
    for (const auto &[left, right] : std::as_const(rows)) {
        help += QStringLiteral("  ") + left.leftJustified(widest + 2) + right + QLatin1Char('\n');
    }
    return help;
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    QCommandLineParser parser;
    QList<QCommandLineOption> options;
    for (const OptionText &option : kOptions) {
        // Giving a value name is what makes the parser expect a value. The description stays empty
        // because helpText() writes the help.
        options.append(option.valueName ? QCommandLineOption(option.names, QString(), QString::fromLatin1(option.valueName))
                                        : QCommandLineOption(option.names));
        parser.addOption(options.last());
    }
    // The indexes follow the order of kOptions. These are references into the list, so nothing may
    // be appended to it from here on.
    const QCommandLineOption &help = options[0];
    const QCommandLineOption &version = options[1];
    const QCommandLineOption &documents = options[2];
    const QCommandLineOption &settings = options[3];
    const QCommandLineOption &play = options[4];
    const QCommandLineOption &record = options[5];
    const QCommandLineOption &window = options[6];
    const QCommandLineOption &verbose = options[7];

    // Ends parsing for a mistake in the arguments; the hint goes on a second line, which carries
    // no prefix.
    auto fail = [&line](const QString &message) {
        complain(message + QLatin1Char('\n') + text(QT_TRANSLATE_NOOP("CommandLine", "Try 'goopix --help' for the options.")));
        line.finished = true;
        line.exitCode = 2;
        return line;
    };
    // parse() only reports a failure, where process() would print its own text and end the
    // program.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            return fail(text(QT_TRANSLATE_NOOP("CommandLine", "unknown option %1")).arg(optionName(unknown.first())));
        }
        // The parser's only other complaint: an option that takes a value came last without one.
        for (const OptionText &option : kOptions) {
            for (const QString &name : option.names) {
                // The size check keeps the program's own name, the first argument, from being
                // taken for an option. For "goopix --play" the message reads "--play needs a
                // value: --play SCRIPT".
                if (option.valueName && arguments.size() > 1 && arguments.last() == optionName(name)) {
                    return fail(text(QT_TRANSLATE_NOOP("CommandLine", "%1 needs a value: %1 %2"))
                                    .arg(optionName(name), text(option.valueName)));
                }
            }
        }
        return fail(parser.errorText());
    }
    // Answered before any value is checked, so "--help --window 1x1" prints the help and ends with
    // 0.
    if (parser.isSet(help)) {
        print(stdout, helpText());
        line.finished = true;
        return line;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("Goopix %1\n").arg(QStringLiteral(GOOPIX_VERSION)));
        line.finished = true;
        return line;
    }
    // An option that was not given yields an empty string; one given twice yields its last value.
    line.documents = parser.value(documents);
    line.settings = parser.value(settings);
    line.play = parser.value(play);
    line.record = parser.value(record);
    line.verbose = parser.isSet(verbose);
    line.files = parser.positionalArguments();
    if (parser.isSet(window)) {
        // "640x960" gives two parts. "640" or "1x2x3" does not, which leaves both flags false and
        // is refused below together with non-numbers and sizes out of range.
        const QStringList parts = parser.value(window).split(QLatin1Char('x'));
        bool wOk = false;
        bool hOk = false;
        const int w = parts.size() == 2 ? parts[0].toInt(&wOk) : 0;
        const int h = parts.size() == 2 ? parts[1].toInt(&hOk) : 0;
        if (!wOk || !hOk || w < 320 || h < 480 || w > 16384 || h > 16384) {
            return fail(text(QT_TRANSLATE_NOOP("CommandLine", "--window wants WIDTHxHEIGHT of at least 320x480, not \"%1\""))
                            .arg(parser.value(window)));
        }
        line.window = QSize(w, h);
    }
    // A script is played without a window, so only a normal session is stopped here. This is no
    // mistake in the arguments: it skips fail() and its hint, and ends with 1 instead of 2.
    if (line.play.isEmpty() && !hasDisplay()) {
        complain(text(QT_TRANSLATE_NOOP("CommandLine",
                                        "no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                                        "goopix --play SCRIPT runs without one")));
        line.finished = true;
        line.exitCode = 1;
    }
    return line;
}

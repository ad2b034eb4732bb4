// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/script/InputScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

// Turns script text into a list of commands, and a single command back into its line. load() reads
// a file and passes its text to parse(), which goes line by line: it cuts the comment, splits the
// words, lets the first word choose a branch and stores the checked command with its line number.
// The first bad line ends the parse with a message and no script, so ScriptPlayer can rely on the
// words and ranges checked here. format() writes numbers so that parse() reads the same values
// back.
const QStringList InputScript::kControls = {
    QStringLiteral("photo"), QStringLiteral("roll"), QStringLiteral("library"), QStringLiteral("undo"),
    QStringLiteral("animation"), QStringLiteral("save"), QStringLiteral("help"), QStringLiteral("wave"),
    QStringLiteral("turn"), QStringLiteral("return"),
};

const QStringList InputScript::kProtectModes = {QStringLiteral("paint"), QStringLiteral("free"), QStringLiteral("off")};
const QStringList InputScript::kMirrorModes = {QStringLiteral("off"), QStringLiteral("left-right"), QStringLiteral("four-way")};

namespace {

// Limits of what a script may ask for: a finger stays within Touch::kMaxCoordinate, no
// accelerometer reports beyond a thousand g, and one wait is at most a day of virtual time.
constexpr double kMaxAcceleration = 1000.0;
constexpr double kMaxWait = 86400.0;
// A finger's gain (Touch::gain): the mouse's are about 2.9 and 1.4.
constexpr double kMinGain = 0.01;
constexpr double kMaxGain = 100.0;

// Reads a number with a decimal point whatever the user's language. The target is overwritten even
// when the word is refused, so callers pass a spare variable where a default has to survive.
bool number(const QString &word, double *value)
{
    bool ok = false;
    *value = word.toDouble(&ok);
    return ok && std::isfinite(*value);
}

// Enough digits that every number reads back to the same bits: 9 for floats, and the shortest
// form that round-trips for doubles.
// Qt writes a negative zero as "0"; its sign is kept, since it can decide a comparison later.
QString formatDouble(double value)
{
    if (value == 0.0 && std::signbit(value)) {
        return QStringLiteral("-0");
    }
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
QString formatFloat(float value)
{
    if (value == 0.0f && std::signbit(value)) {
        return QStringLiteral("-0");
    }
    // The float 0.1f is written as 0.100000001, which becomes the same float again when parse()
    // narrows it.
    return QString::number(static_cast<double>(value), 'g', 9);
}

} // namespace

// Gives a script without commands, not a failure, for text that is empty or holds nothing but
// comments.
std::optional<InputScript> InputScript::parse(const QString &text, QString *error)
{
    InputScript script;
    // Time of the latest accel line, from which a line without its own timestamp continues.
    double lastTimestamp = 0.0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        const int lineNumber = i + 1;
        // Has the return type of parse(), so a branch can report and leave in one statement. A
        // null error just drops the message.
        auto fail = [&](const QString &message) -> std::optional<InputScript> {
            if (error) {
                *error = QCoreApplication::translate("InputScript", "line %1: %2").arg(lineNumber).arg(message);
            }
            return std::nullopt;
        };
        QString line = lines[i];
        const int hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0) {
            line.truncate(hash);
        }
        // The pattern also swallows tabs and a carriage return at the line's end.
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            continue;
        }
        const QString verb = words[0];
        const QStringList args = words.mid(1);
        Command c;
        // Kept for errors found while playing: ScriptPlayer::play() names this line too.
        c.line = lineNumber;

        if (verb == QLatin1String("open") || verb == QLatin1String("capture") || verb == QLatin1String("export")) {
            if (args.isEmpty()) {
                return fail(QCoreApplication::translate("InputScript", "“%1” needs a file name").arg(verb));
            }
            // For "open my cat.png" the four letters of the verb are cut off and the rest is
            // trimmed to "my cat.png". Joining the split words instead would lose double spaces
            // inside a name.
            c.kind = verb == QLatin1String("open") ? Kind::Open : verb == QLatin1String("capture") ? Kind::Capture : Kind::Export;
            // A file name may hold spaces: take the rest of the line.
            c.text = line.trimmed().mid(verb.size()).trimmed();
        } else if (verb == QLatin1String("export-animation")) {
            c.kind = Kind::ExportAnimation;
            if (args.isEmpty()) {
                return fail(QCoreApplication::translate("InputScript", "“export-animation” needs a file name"));
            }
            QString rest = line.trimmed().mid(verb.size()).trimmed();
            double seconds = 0.0;
            // The last word is a length only if it is a number and another word stands before it,
            // so "export-animation 7" names a file called 7. The spare variable keeps c.seconds at
            // 0, meaning one period, when the last word belongs to the name.
            if (args.size() >= 2 && number(args.last(), &seconds)) {
                if (seconds <= 0.0) {
                    return fail(QCoreApplication::translate("InputScript", "the animation's length must be more than 0 seconds"));
                }
                c.seconds = seconds;
                // The rest is already trimmed, so the length is exactly its tail: "my loop.webp
                // 2.5" loses three characters and then the space, leaving "my loop.webp".
                rest = rest.left(rest.size() - args.last().size()).trimmed();
            }
            c.text = rest;
        } else if (verb == QLatin1String("begin") || verb == QLatin1String("move") || verb == QLatin1String("end")) {
            c.kind = verb == QLatin1String("begin") ? Kind::Begin : verb == QLatin1String("move") ? Kind::Move : Kind::End;
            if (args.isEmpty()) {
                return fail(QCoreApplication::translate("InputScript", "“%1” needs at least one touch ID:X,Y").arg(verb));
            }
            // ID:X,Y, or ID:X,Y*GAIN for a finger the tools answer more strongly (the mouse's).
            static const QRegularExpression touchPattern(QStringLiteral("^(-?\\d+):([^,]+),([^*]+)(?:\\*(.+))?$"));
            for (const QString &arg : args) {
                // "1:160,230*2.5" is captured as 1, 160, 230 and 2.5. A star with nothing after it
                // does not match at all and gets the general message below.
                const auto match = touchPattern.match(arg);
                double x = 0.0, y = 0.0;
                bool idOk = false;
                // The pattern sets no limit on the digits; an ID too large for an int leaves idOk
                // false and is refused below.
                const int id = match.hasMatch() ? match.captured(1).toInt(&idOk) : 0;
                double gain = 1.0;
                // Checked before the coordinates so that a wrong gain gets its own message.
                // Without a star the gain stays 1.
                if (match.hasMatch() && match.hasCaptured(4) &&
                    (!number(match.captured(4), &gain) || gain < kMinGain || gain > kMaxGain)) {
                    return fail(QCoreApplication::translate("InputScript", "bad touch “%1”: a finger's gain is %2 to %3").arg(arg).arg(kMinGain).arg(kMaxGain));
                }
                // The pattern lets words through as coordinates, so "1:a,b" matches and is turned
                // down here by number().
                if (!match.hasMatch() || !idOk || !number(match.captured(2), &x) || !number(match.captured(3), &y)) {
                    return fail(QCoreApplication::translate("InputScript", "bad touch “%1”: write ID:X,Y, for example 1:160,230").arg(arg));
                }
                if (!Touch::isUsableLocation(x, y)) {
                    return fail(QCoreApplication::translate("InputScript", "touch “%1” lies beyond ±%2 points").arg(arg).arg(Touch::kMaxCoordinate, 0, 'g', 7));
                }
                Touch t;
                t.id = id;
                // A script line carries no earlier position, so the previous one starts equal to
                // the current one.
                t.x = t.previousX = static_cast<float>(x);
                t.y = t.previousY = static_cast<float>(y);
                t.gain = static_cast<float>(gain);
                // An ID may appear once in an event: "move 1:10,10 1:20,20" is refused, while the
                // same finger on the next line is normal.
                for (const Touch &other : c.touches) {
                    if (other.id == t.id) {
                        return fail(QCoreApplication::translate("InputScript", "finger %1 is listed twice").arg(t.id));
                    }
                }
                c.touches.push_back(t);
            }
        } else if (verb == QLatin1String("accel")) {
            c.kind = Kind::Accel;
            if (args.size() != 3 && args.size() != 4) {
                return fail(QCoreApplication::translate("InputScript", "“accel” needs X Y Z in g and an optional timestamp"));
            }
            // Four places are enough because the count of words was checked just above; the loop
            // below indexes by that count.
            double v[4] = {0, 0, 0, 0};
            for (int k = 0; k < args.size(); ++k) {
                if (!number(args[k], &v[k])) {
                    return fail(QCoreApplication::translate("InputScript", "bad number “%1”").arg(args[k]));
                }
                // The limit applies to the three axes. The fourth word is a time and may be any
                // finite number, even one before the previous sample.
                if (k < 3 && std::fabs(v[k]) > kMaxAcceleration) {
                    return fail(QCoreApplication::translate("InputScript", "“%1” g is beyond any accelerometer (at most %2)").arg(args[k]).arg(kMaxAcceleration));
                }
            }
            // After "accel 0 0 -1 5" a line "accel 0 0 -1" gets 5.01 and the next one 5.02. The
            // first sample of a script without a timestamp gets 0.01.
            c.sample = AccelerationSample{v[0], v[1], v[2], args.size() == 4 ? v[3] : lastTimestamp + 0.01};
            c.hasTimestamp = args.size() == 4;
            lastTimestamp = c.sample.timestamp;
        } else if (verb == QLatin1String("tap")) {
            c.kind = Kind::Tap;
            // The comparison minds upper and lower case, so "tap Photo" is refused.
            if (args.size() != 1 || !kControls.contains(args[0])) {
                return fail(QCoreApplication::translate("InputScript", "“tap” needs one of: %1").arg(kControls.join(QStringLiteral(", "))));
            }
            c.text = args[0];
        } else if (verb == QLatin1String("answer")) {
            c.kind = Kind::Answer;
            bool ok = false;
            // A missing or extra word leaves ok false. The upper limit depends on what is on
            // screen, so ScriptPlayer::answer() checks it when the line is played.
            c.index = args.size() == 1 ? args[0].toInt(&ok) : 0;
            if (!ok || c.index < 0) {
                return fail(QCoreApplication::translate("InputScript", "“answer” needs a button index (0, 1, …)"));
            }
        } else if (verb == QLatin1String("wait")) {
            c.kind = Kind::Wait;
            // The order matters: args[0] may be read only once the count is known to be one. A
            // wait of 0 is allowed.
            if (args.size() != 1 || !number(args[0], &c.seconds) || c.seconds < 0 || c.seconds > kMaxWait) {
                return fail(QCoreApplication::translate("InputScript", "“wait” needs a number of seconds up to %1, not “%2”")
                                .arg(kMaxWait)
                                .arg(args.join(QLatin1Char(' '))));
            }
        } else if (verb == QLatin1String("turn")) {
            c.kind = Kind::Turn;
            // ScriptPlayer::perform() takes whatever is not "left" as right, so other words have
            // to be stopped here.
            if (args.size() != 1 || (args[0] != QLatin1String("left") && args[0] != QLatin1String("right"))) {
                return fail(QCoreApplication::translate("InputScript", "“turn” needs left or right"));
            }
            c.text = args[0];
        } else if (verb == QLatin1String("brush")) {
            c.kind = Kind::Brush;
            // Both limits are included. The values stay in per cent here; the player divides them
            // by 100.
            if (args.size() != 2 || !number(args[0], &c.size) || !number(args[1], &c.strength) || c.size < 25.0 ||
                c.size > 400.0 || c.strength < 25.0 || c.strength > 400.0) {
                return fail(QCoreApplication::translate("InputScript", "“brush” needs a size and a strength in per cent, each 25 to 400"));
            }
        } else if (verb == QLatin1String("detail")) {
            c.kind = Kind::Detail;
            bool ok = false;
            c.index = args.size() == 1 ? args[0].toInt(&ok) : 0;
            if (!ok || (c.index != 8 && c.index != 4 && c.index != 2)) {
                return fail(QCoreApplication::translate("InputScript", "“detail” needs 8, 4 or 2 points a cell"));
            }
        } else if (verb == QLatin1String("protect") || verb == QLatin1String("mirror")) {
            // Both commands share this branch and differ in their list. A mode added to a list
            // needs a case in ScriptPlayer::applyToolSetting() as well, which treats a word it
            // does not know as off.
            const bool protect = verb == QLatin1String("protect");
            c.kind = protect ? Kind::Protect : Kind::Mirror;
            const QStringList &modes = protect ? kProtectModes : kMirrorModes;
            if (args.size() != 1 || !modes.contains(args[0])) {
                return fail(QCoreApplication::translate("InputScript", "“%1” needs one of: %2").arg(verb, modes.join(QStringLiteral(", "))));
            }
            c.text = args[0];
        } else if (verb == QLatin1String("quit") || verb == QLatin1String("undo") || verb == QLatin1String("redo")) {
            c.kind = verb == QLatin1String("quit") ? Kind::Quit : verb == QLatin1String("undo") ? Kind::Undo : Kind::Redo;
            if (!args.isEmpty()) {
                return fail(QCoreApplication::translate("InputScript", "“%1” takes nothing").arg(verb));
            }
        } else {
            return fail(QCoreApplication::translate("InputScript", "unknown command “%1”").arg(verb));
        }
        // Reached only by a command that passed its checks. Moving it is fine since the next line
        // starts with a new Command.
        script.mCommands.push_back(std::move(c));
    }
    return script;
}

std::optional<InputScript> InputScript::load(const QString &path, QString *error)
{
    QFile file(path);
    // Text mode turns Windows line ends into plain ones before parse() splits the text.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error) {
            *error = QCoreApplication::translate("InputScript", "cannot read the script: %1").arg(file.errorString());
        }
        return std::nullopt;
    }
    return parse(QString::fromUtf8(file.readAll()), error);
}

// Writes the command as it stands, without checking it against the limits in parse().
QString InputScript::format(const Command &c)
{
    // Finger 1 at 160,230 becomes "1:160,230", and with a gain of 2.5 "1:160,230*2.5". A gain of 1
    // is left out because parse() assumes it.
    auto touches = [&](const char *verb) {
        QStringList parts{QString::fromLatin1(verb)};
        for (const Touch &t : c.touches) {
            parts << QStringLiteral("%1:%2,%3").arg(t.id).arg(formatFloat(t.x), formatFloat(t.y)) +
                         (t.gain != 1.0f ? QLatin1Char('*') + formatFloat(t.gain) : QString());
        }
        return parts.join(QLatin1Char(' '));
    };
    // There is no default case, so a compiler can warn when a new Kind has no line here.
    switch (c.kind) {
    case Kind::Open: return QStringLiteral("open ") + c.text;
    case Kind::Begin: return touches("begin");
    case Kind::Move: return touches("move");
    case Kind::End: return touches("end");
    case Kind::Accel:
        // The time is written even if the command was read without one, so the line keeps its
        // instant when lines before it are removed.
        return QStringLiteral("accel %1 %2 %3 %4")
            .arg(formatDouble(c.sample.x), formatDouble(c.sample.y), formatDouble(c.sample.z),
                 formatDouble(c.sample.timestamp));
    case Kind::Tap: return QStringLiteral("tap ") + c.text;
    case Kind::Answer: return QStringLiteral("answer %1").arg(c.index);
    case Kind::Wait: return QStringLiteral("wait ") + formatDouble(c.seconds);
    case Kind::Turn: return QStringLiteral("turn ") + c.text;
    case Kind::Capture: return QStringLiteral("capture ") + c.text;
    case Kind::Export: return QStringLiteral("export ") + c.text;
    case Kind::ExportAnimation:
        // A length of 0 has to be left out: parse() refuses it as a written number and uses it for
        // a missing one.
        return QStringLiteral("export-animation ") + c.text +
               (c.seconds > 0.0 ? QLatin1Char(' ') + formatDouble(c.seconds) : QString());
    case Kind::Quit: return QStringLiteral("quit");
    case Kind::Undo: return QStringLiteral("undo");
    case Kind::Redo: return QStringLiteral("redo");
    case Kind::Brush: return QStringLiteral("brush %1 %2").arg(formatDouble(c.size), formatDouble(c.strength));
    case Kind::Detail: return QStringLiteral("detail %1").arg(c.index);
    case Kind::Protect: return QStringLiteral("protect ") + c.text;
    case Kind::Mirror: return QStringLiteral("mirror ") + c.text;
    }
    return QString();
}

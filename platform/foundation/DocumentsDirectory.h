// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The application's Documents directory: a per-user folder for the files that must outlive a
// run. In order of precedence it is the folder given with setOverride (the command line's
// `--documents DIR`), the folder named by the environment variable GOOPIX_DOCUMENTS, or the
// application's data folder (AppFolders::data(), $XDG_DATA_HOME/goopix). The melt there (its grid,
// kept current by the autosave, its texture and the kept photo) is the user's work.
class DocumentsDirectory {
public:
    static constexpr const char *kEnvironmentVariable = "GOOPIX_DOCUMENTS";

    // The folder's absolute path, whether it exists or not; empty when none can be named.
    static QString path();
    // The folder, made (with its parents, each for the user alone: 0700) when missing; empty
    // when there is none and it cannot be made.
    static QString create();

    // The folder for what the program keeps of the melt that is not the user's work, such as its
    // undo history: the state folder (AppFolders::state(), $XDG_STATE_HOME/goopix) beside the
    // usual Documents directory; an overridden Documents directory keeps its own, in it, so that
    // a separate melt never takes up another's history.
    static QString statePath();
    // The same folder, made like create()'s; empty when it cannot be made.
    static QString createState();

    // Replaces the folder for the rest of the run; an empty path removes the override.
    static void setOverride(const QString &directory);
    static QString overridePath();

    // `directory`/`name` for a plain file name; empty for names that would leave the folder
    // (empty, ".", "..", or holding a path separator).
    static QString filePath(const QString &directory, const QString &name);
};

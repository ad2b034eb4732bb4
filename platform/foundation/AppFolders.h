// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The desktop's folders for Goopix, each named "goopix" under its XDG base: the data folder
// ($XDG_DATA_HOME, ~/.local/share) for the melt and the kept photo, the configuration folder
// ($XDG_CONFIG_HOME, ~/.config) for the preferences and the service settings, and the state
// folder ($XDG_STATE_HOME, ~/.local/state) for what the program remembers between runs that is
// neither a preference nor the user's work: recent files, the last folders and choices, the
// window's place, the melt's undo history (DocumentsDirectory::statePath). In QStandardPaths'
// test mode all three lie under ~/.qttest, away from the user's own.
class AppFolders {
public:
    static constexpr const char *kName = "goopix";

    static QString data();
    static QString config();
    static QString state();
    // $XDG_CACHE_HOME/goopix (~/.cache/goopix): files that may be lost at any time.
    static QString cache();

    // The preferences and the remembered state, INI files in the folders above.
    static QString settingsFile();
    static QString stateFile();
};

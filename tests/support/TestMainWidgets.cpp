// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestMain.h"

#include <QApplication>

// Runs the linked tests under QApplication, which QWidget construction requires.
int main(int argc, char **argv) { return runTests<QApplication>(argc, argv); }

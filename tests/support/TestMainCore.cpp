// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestMain.h"

#include <QCoreApplication>

// Runs the linked tests with an event loop but no GUI.
int main(int argc, char **argv) { return runTests<QCoreApplication>(argc, argv); }

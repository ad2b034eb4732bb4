// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestMain.h"

#include <QGuiApplication>

// Runs the linked tests with QGuiApplication, giving images and fonts without widgets.
int main(int argc, char **argv) { return runTests<QGuiApplication>(argc, argv); }

#pragma once

#include <QStringList>

// The program's start: the main window and its creation steps, the login,
// then the event loop. With "--painel" among the arguments the status board
// runs alone as the wall display instead, and with "--diagnostico" the
// self-check writes its report to the console. Returns the program's exit
// status.
int executaPrograma(const QStringList &argumentos = {});

// Whether the arguments ask for a mode that needs no display (the
// self-check): main() then makes a console application.
bool modoDeConsole(int argc, char *argv[]);

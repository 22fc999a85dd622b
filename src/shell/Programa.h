#pragma once

#include <QStringList>

// The program's start: the main window and its creation steps, the login,
// then the event loop. With "--painel" among the arguments the status board
// runs alone as the wall display instead. Returns the program's exit status.
int executaPrograma(const QStringList &argumentos = {});

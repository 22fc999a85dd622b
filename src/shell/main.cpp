#include "shell/Programa.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // The self-check runs where there is no display (a server's console, a
    // monitoring system's script).
    if (modoDeConsole(argc, argv)) {
        QCoreApplication application(argc, argv);
        return executaPrograma(QCoreApplication::arguments());
    }
    QApplication application(argc, argv);
    return executaPrograma(QApplication::arguments());
}

#include "shell/Programa.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    return executaPrograma(QApplication::arguments());
}

#pragma once

#include <QString>

class QWidget;

namespace reports {

// Tells how an export ended: where the file went, or which file could not
// be written and why. `oQue` names what was written ("Relatório").
void avisaExportacao(QWidget *tela, const QString &oQue, const QString &caminho, bool gravado, const QString &erro);

} // namespace reports

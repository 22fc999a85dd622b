#include "session/InstanciaDeTela.h"

#include <map>

namespace sessao {

QPointer<QObject> &lugarDaInstancia(const QString &nome)
{
    // A map's elements never move: each instance keeps its place's address.
    static std::map<QString, QPointer<QObject>> lugares;
    return lugares[nome];
}

QObject *telaAberta(QStringView nome)
{
    return lugarDaInstancia(nome.toString()).data();
}

} // namespace sessao

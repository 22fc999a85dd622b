#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace sessao {

// Where the session keeps the open screen of a program-wide instance name
// ("frmPontoPartida"): empty while that screen does not exist. The place
// stays valid for the whole run.
QPointer<QObject> &lugarDaInstancia(const QString &nome);
// The open screen of that instance, or nullptr.
QObject *telaAberta(QStringView nome);

} // namespace sessao

// A program-wide instance under its own name and class, kept by the session:
// the session holds every instance by name without knowing any screen's
// class, and each screen's own header declares its typed instance
// (`extern InstanciaDeTela<TfrmPontoPartida> frmPontoPartida;`). Reads like
// a QPointer: it empties itself when the screen is destroyed. Outside the
// session's namespace, so that a call such as abreLogin(frmOrdemProducao)
// finds no function of the session by its argument's namespace.
template<typename Tela>
class InstanciaDeTela
{
public:
    explicit InstanciaDeTela(const char *nome)
        : m_nome(QString::fromLatin1(nome))
        , m_lugar(&sessao::lugarDaInstancia(m_nome))
    {
    }
    InstanciaDeTela(const InstanciaDeTela &) = delete;
    InstanciaDeTela &operator=(const InstanciaDeTela &) = delete;

    InstanciaDeTela &operator=(Tela *tela)
    {
        *m_lugar = tela;
        return *this;
    }

    const QString &nome() const { return m_nome; }
    Tela *data() const { return static_cast<Tela *>(m_lugar->data()); }
    bool isNull() const { return m_lugar->isNull(); }
    operator Tela *() const { return data(); }
    Tela *operator->() const { return data(); }
    Tela &operator*() const { return *data(); }

private:
    QString m_nome;
    QPointer<QObject> *m_lugar;
};

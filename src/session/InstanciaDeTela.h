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

// A program-wide instance under its own name and class, kept by the session:
// the session holds every instance by name without knowing any screen's
// class, and each screen's own header declares its typed instance
// (`extern sessao::Instancia<TfrmPontoPartida> frmPontoPartida;`). Reads like
// a QPointer: it empties itself when the screen is destroyed.
template<typename Tela>
class Instancia
{
public:
    explicit Instancia(const char *nome)
        : m_nome(QString::fromLatin1(nome))
        , m_lugar(&lugarDaInstancia(m_nome))
    {
    }
    Instancia(const Instancia &) = delete;
    Instancia &operator=(const Instancia &) = delete;

    Instancia &operator=(Tela *tela)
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

} // namespace sessao

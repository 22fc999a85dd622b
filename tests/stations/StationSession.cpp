/*
 * Runs the program as the operator meets it at a station. The constructor sets a Brazilian locale,
 * points the workstation settings at the fixture's database, resets the program's globals, starts
 * the main window, and installs a modal hook. That hook records each modal window, shows and
 * activates it, hands it to the first matching handler that is set or closes it, and returns its
 * result. `scan`, `confirmWeight` and `openRouting` act on the session's own station or on the one
 * the program opened. `type` and `chooseDepartment` send keys as an operator would.
 */
#include "StationSession.h"

#include "shell/UOrdemProducao.h"
#include "shell/frmLogin.h"
#include "stations/UEncaminhamento.h"
#include "stations/UPontoPartida.h"
#include "stations/UProcOficina.h"
#include "platform/widgets/CalcEdit.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/NumericEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QTest>

StationSession::StationSession(const QString &tag)
    : fx(tag)
{
    // Portuguese (Brazil) uses a comma as the decimal separator, so weight fields read like
    // "1,500000".
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    workstation.writeSettings();
    workstation.pointAt(fx.db().name());

    // The values a run of the program starts with.
    LoginUsuario.clear();
    // These are program-wide globals, so without resetting them a session could inherit the login
    // and last visit left by an earlier test.
    CodUsuario.clear();
    SegueOperacao = 0;
    UltimoStatus.clear();
    UltimaReparticao.clear();
    UltimoCodReparticao.clear();
    UltimoCodFornec.clear();
    UltimaVisita = {};
    OficinaSelecionada = false;
    CodOficina = QStringLiteral("0");

    m_main = std::make_unique<TfrmOrdemProducao>();
    frmOrdemProducao = m_main.get();
    // On failure the run aborts, printing the messages the seam captured while the window started.
    if (!m_main->FormCreate())
        qFatal("the main window did not start: %s", qPrintable(seam.texts().join(QLatin1Char('\n'))));

    // Only one handler runs, tried in the order station, routing, workshops, login. A window with
    // none set is closed. The value returned is whatever `result()` holds after the handler or the
    // close.
    seam.onModal = [this](QDialog *window) -> int {
        shownModally.append(window->objectName());
        showActive(window);
        if (auto *estacao = qobject_cast<TfrmPontoPartida *>(window); estacao && onStation)
            onStation(estacao);
        else if (auto *routing = qobject_cast<TfrmEncaminhamento *>(window); routing && onRouting)
            onRouting(routing);
        else if (auto *workshops = qobject_cast<TfrmProcOficina *>(window); workshops && onWorkshops)
            onWorkshops(workshops);
        else if (auto *login = qobject_cast<TLogin *>(window); login && onLogin)
            onLogin(login);
        else
            window->close();
        return window->result();
    };
}

StationSession::~StationSession()
{
    // If the station is already gone, the guarded pointer is null and the delete does nothing. It
    // is deleted before the main window it was created under.
    delete m_station.data();
    m_main.reset();
}

void StationSession::logIn(const QString &login, const QString &code)
{
    LoginUsuario = login;
    CodUsuario = code;
}

TfrmPontoPartida *StationSession::openStation()
{
    // Also stored in the program's global, so code that reaches the station through
    // `frmPontoPartida` finds this one.
    m_station = criaTela<TfrmPontoPartida>(m_main.get());
    frmPontoPartida = m_station;
    showActive(m_station);
    return m_station;
}

TfrmPontoPartida *StationSession::station() const
{
    // Both pointers are guarded, so a destroyed window yields null here rather than a dangling
    // pointer.
    return m_station ? m_station.data() : frmPontoPartida.data();
}

void StationSession::showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    // The offscreen platform leaves an earlier window active when a second one shows.
    QApplication::setActiveWindow(window);
    // A window that never becomes active only warns; the test goes on.
    if (!QTest::qWaitForWindowActive(window))
        qWarning("%s did not become active", qPrintable(window->objectName()));
}

void StationSession::scan(const QString &code)
{
    TfrmPontoPartida *estacao = station();
    estacao->RzNumericEdit1->setFocus();
    // The scanned code replaces the field's text instead of adding to it.
    estacao->RzNumericEdit1->setText(code);
    QTest::keyClick(estacao->RzNumericEdit1, Qt::Key_Return);
}

void StationSession::confirmWeight(const std::optional<QString> &answer, const QString &weightText)
{
    TfrmPontoPartida *estacao = station();
    if (!weightText.isEmpty())
        estacao->edtPeso->setText(weightText);
    // Queued before Enter so that the question Enter raises takes this answer; nullopt stands for
    // a cancelled question.
    seam.inputs = {answer};
    estacao->edtPeso->setFocus();
    QTest::keyClick(estacao->edtPeso, Qt::Key_Return);
}

void StationSession::openRouting()
{
    // As the weight step opens it: after a key in the weight field.
    SegueOperacao = 1;
    abreTela(frmEncaminhamento, static_cast<QWidget *>(station()));
}

QStringList StationSession::takeMessages()
{
    // Clearing `shown` means the next call returns only the messages shown after this one.
    const QStringList texts = seam.texts();
    seam.shown.clear();
    return texts;
}

void StationSession::chooseDepartment(TfrmEncaminhamento *routing, const QString &code)
{
    // Code "03" matches an entry "03 - POLIMENTO". Anything other than exactly one match aborts
    // the run.
    const QList<QListWidgetItem *> found
        = routing->ListBox1->findItems(code + QStringLiteral(" - "), Qt::MatchStartsWith);
    if (found.size() != 1)
        qFatal("department %s is not listed", qPrintable(code));
    routing->ListBox1->setFocus();
    routing->ListBox1->setCurrentItem(found.first());
    QTest::keyClick(routing->ListBox1, Qt::Key_Return);
}

void StationSession::type(QWidget *box, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // ASCII goes through `keyClick`; other characters are sent as event text with
        // `Key_unknown`. A surrogate pair is sent as one two-unit event, and `i` skips its second
        // unit.
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, c.toLatin1());
            continue;
        }
        const qsizetype length = c.isHighSurrogate() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

std::function<void(TLogin *)> StationSession::loginAs(const QString &name, const QString &password)
{
    // Name and password are captured by value, so the returned function stays valid after the
    // caller's strings are gone.
    return [name, password](TLogin *login) {
        if (name.isEmpty()) {
            QTest::keyClick(login->ValorNome, Qt::Key_Escape);
            return;
        }
        type(login->ValorNome, name);
        QTest::keyClick(login->ValorNome, Qt::Key_Return);
        type(login->ValorSenha, password);
        QTest::keyClick(login->ValorSenha, Qt::Key_Return);
    };
}

#pragma once

#include "StationFixture.h"

#include "support/TestWorkstation.h"

#include "platform/dialogs/Dialogs.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TfrmEncaminhamento;
class TfrmOrdemProducao;
class TfrmPontoPartida;
class TfrmProcOficina;
class TLogin;
class QListWidget;
class QWidget;

// The program as the operator meets it at the station: the small workshop's
// database, a workstation pointing at it, the main window started on it,
// nobody logged in yet, a comma as the decimal separator, and every dialog
// answered by the seam. The windows the station opens modally are shown
// and handed to the test's handlers.
class StationSession
{
public:
    explicit StationSession(const QString &tag);
    ~StationSession();
    StationSession(const StationSession &) = delete;
    StationSession &operator=(const StationSession &) = delete;

    StationFixture fx;
    TestWorkstation workstation;
    dialogs::TestSeam seam;

    // What happens in the windows shown modally.
    std::function<void(TfrmPontoPartida *)> onStation;
    std::function<void(TfrmEncaminhamento *)> onRouting;
    std::function<void(TfrmProcOficina *)> onWorkshops;
    std::function<void(TLogin *)> onLogin;
    // The object names of the windows shown modally, in order.
    QStringList shownModally;

    void logIn(const QString &login, const QString &code);

    // A station of the test's own, created as "SERVIÇOS" creates it, shown and active.
    TfrmPontoPartida *openStation();
    // That station, else the one "SERVIÇOS" opened.
    TfrmPontoPartida *station() const;
    // Scans a bar code: the field's text replaced, then Enter.
    void scan(const QString &code);
    // Enter in the weight field, after replacing its text when one is given,
    // answering the question with the given text (nullopt: cancelled).
    void confirmWeight(const std::optional<QString> &answer, const QString &weightText = {});
    // The routing window opened on the looked-up item, as the weight step opens it.
    void openRouting();

    // The texts of the messages shown so far, and forgets them.
    QStringList takeMessages();

    static void showActive(QWidget *window);
    // Selects the department whose code the list shows first and presses Enter.
    static void chooseDepartment(TfrmEncaminhamento *routing, const QString &code);
    // Types text as an operator does, keys beyond ASCII as an input method sends them.
    static void type(QWidget *box, const QString &text);
    // An answer that logs in with a name and a password, or cancels with Esc (empty name).
    static std::function<void(TLogin *)> loginAs(const QString &name, const QString &password);

private:
    std::unique_ptr<TfrmOrdemProducao> m_main;
    QPointer<TfrmPontoPartida> m_station;
};

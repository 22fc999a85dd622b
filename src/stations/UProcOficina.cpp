#include "stations/UProcOficina.h"
#include "ui_UProcOficina.h"

#include "data/StatementRules.h"
#include "platform/db/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/PictureButton.h"
#include "screens/base/Figuras.h"
#include "screens/base/MapaDeTeclas.h"
#include "stations/ProductionStatements.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

InstanciaDeTela<TfrmProcOficina> frmProcOficina("frmProcOficina");

bool OficinaSelecionada = false;
QString CodOficina = QStringLiteral("0");

namespace {

constexpr QSize TamanhoDaFigura(20, 20);

} // namespace

TfrmProcOficina::TfrmProcOficina(QWidget *owner, db::Connection *conexao)
    : TfrmModelo(owner, conexao)
    , qryLista(new db::Query(this->conexao(), this, QStringLiteral("qryLista")))
{
    setObjectName(QStringLiteral("frmProcOficina"));
    montaTela();
}

TfrmProcOficina::~TfrmProcOficina()
{
    // The controls outlive this class while QObject destroys them and still
    // signal (a field that loses the focus rewrites its text): no handler of
    // a screen half destroyed may run.
    desligaControles();
}

void TfrmProcOficina::montaTela()
{
    Ui::TfrmProcOficina formulario;
    desenha(formulario);
    Label6 = formulario.Label6;
    Edit1 = formulario.Edit1;
    btnSair = formulario.btnSair;
    DBGrid1 = formulario.DBGrid1;

    // What a form cannot hold: the button's picture from the screen's lists
    // (kept within the 41-pixel band) and the grid's columns on the query.
    btnSair->setPictures(Imagens, ImagensHot, figuras::SystemLogOut);
    btnSair->setIconSize(TamanhoDaFigura);
    DBGrid1->setSource(qryLista);
    // Whole telephone numbers with their mask, "(19)98765-4321", fit beside the name.
    // The designed 50 pixels were drawn for Tahoma: the title fits whatever the font.
    const int codigo = DBGrid1->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("CÓDIGO")) + 14;
    DBGrid1->addColumn(QStringLiteral("codfornec"), QStringLiteral("CÓDIGO"), std::max(50, codigo));
    DBGrid1->addColumn(QStringLiteral("fornecedor"), QStringLiteral("NOME"), 230);
    DBGrid1->addColumn(QStringLiteral("tel1"), QStringLiteral("TEL 1"), 100);
    DBGrid1->addColumn(QStringLiteral("tel2"), QStringLiteral("TEL 2"), 100);
    DBGrid1->addColumn(QStringLiteral("tel3"), QStringLiteral("TEL 3"), 100);

    // Letters become capitals as they are typed.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &texto) {
        const QString maiusculas = texto.toUpper();
        if (maiusculas != texto) {
            const int cursor = Edit1->cursorPosition();
            Edit1->setText(maiusculas);
            Edit1->setCursorPosition(qMin(cursor, static_cast<int>(maiusculas.size())));
        }
    });
    dialogs::connectGuarded(Edit1, &QLineEdit::textChanged, this, &TfrmProcOficina::Edit1Change);
    dialogs::connectGuarded(DBGrid1, &widgets::DbGrid::dblClick, this, &TfrmProcOficina::DBGrid1DblClick);
    dialogs::connectGuarded(DBGrid1, &widgets::DbGrid::keyPressed, this, &TfrmProcOficina::DBGrid1KeyPress);
    dialogs::connectGuarded(btnSair, &QAbstractButton::clicked, this, &TfrmProcOficina::btnSairClick);
}

void TfrmProcOficina::FormCreate()
{
    TfrmModelo::FormCreate();
    Edit1Change();
}

void TfrmProcOficina::Edit1Change()
{
    qryLista->close();
    qryLista->clear();
    // No workshop name holds a character the suite's columns cannot store
    // (an emoji): the list is empty, and the server is not asked.
    if (!data::cabeNoLatin1(Edit1->text()))
        return;
    qryLista->setSql(stations::statements::workshopsNamed(conexao(), Edit1->text()));
    qryLista->open();
}

void TfrmProcOficina::Edit1KeyDown(QKeyEvent *Key)
{
    if (Key->key() == Qt::Key_Down)
        DBGrid1->setFocus();
}

void TfrmProcOficina::DBGrid1DblClick()
{
    // The grid's current row is the query's (an empty list gives no digits).
    CodOficina = SomenteNumeros(qryLista->isOpen() ? qryLista->fieldByName(QStringLiteral("codfornec")).asString()
                                                   : QString());
    close();
}

void TfrmProcOficina::DBGrid1KeyPress(QKeyEvent *Key)
{
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter)
        DBGrid1DblClick();
}

void TfrmProcOficina::btnSairClick()
{
    OficinaSelecionada = false;
    CodOficina = QStringLiteral("0");
    close();
}

void TfrmProcOficina::FormKeyDown(QKeyEvent *Key)
{
    TfrmModelo::FormKeyDown(Key);
    if (teclas::eh(Key, objectName(), u"sair"))
        btnSair->click();
}

bool TfrmProcOficina::eventFilter(QObject *watched, QEvent *event)
{
    // The screen's own key handling (TfrmModelo) first, then the control's.
    const bool resultado = TfrmModelo::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (watched == Edit1)
            dialogs::guard(this, [&] { Edit1KeyDown(tecla); });
    }
    return resultado;
}

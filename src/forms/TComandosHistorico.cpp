/*
 * Runs the main window's price-history commands. Preencher and MostrarHistoricoDoItem each settle
 * the item being typed, open the history through AbrirHistorico, and ask TSugestoesHistorico for
 * suggestions or offers. They then let the user choose in a dialog and pass the choice to Aplicar,
 * and the history is released when the command returns. Registrar runs recordings on a one-thread
 * pool and sends any note back to this object's thread as NotaDoHistorico; EsperarRegistros and
 * the destructor wait on that pool.
 */
#include "TComandosHistorico.h"

#include "Messages.h"
#include "TAplicacaoSugestoes.h"
#include "THistoricoPrecos.h"
#include "TProposta.h"
#include "TSugestoesHistorico.h"
#include "TfrmHistoricoItem.h"
#include "TfrmSugestoesHistorico.h"

#include <QAction>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

QString TextoDoCampo(TDataSet& tabela, const char* campo)
{
    return tabela.FieldByName(QString::fromLatin1(campo)).DisplayText();
}

} // namespace

TComandosHistorico::TComandosHistorico(TProposta& proposta, QWidget* janela, std::function<bool()> concluirEdicao)
    : QObject(janela), proposta_(proposta), janela_(janela), concluirEdicao_(std::move(concluirEdicao))
{
    btnHistorico = new QPushButton(QStringLiteral("Preencher pelo &histórico..."), janela);
    btnHistorico->setObjectName(QStringLiteral("btnHistorico"));
    btnHistorico->setToolTip(QStringLiteral("Sugere marca, modelo e preço para os itens sem preço a partir das "
                                            "propostas gravadas antes (Alt+H). F4 nos itens mostra o histórico "
                                            "do item."));
    connect(btnHistorico, &QPushButton::clicked, this, &TComandosHistorico::Preencher);

    btnOpcoesHistorico = new QToolButton(janela);
    btnOpcoesHistorico->setObjectName(QStringLiteral("btnOpcoesHistorico"));
    btnOpcoesHistorico->setToolTip(QStringLiteral("Opções do histórico de preços"));
    btnOpcoesHistorico->setArrowType(Qt::DownArrow);
    btnOpcoesHistorico->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(btnOpcoesHistorico);
    actRegistrarHistorico = menu->addAction(QStringLiteral("&Registrar propostas no histórico de preços"));
    actRegistrarHistorico->setCheckable(true);
    actRegistrarHistorico->setChecked(RegistroHistoricoLigado());
    connect(actRegistrarHistorico, &QAction::toggled, this, [](bool ligado) { LigarRegistroHistorico(ligado); });
    btnOpcoesHistorico->setMenu(menu);
    // A single thread is what keeps the recordings in save order; more threads could run two saves
    // at once.
    registros_.setMaxThreadCount(1);
}

TComandosHistorico::~TComandosHistorico()
{
    // Each recording is bounded: a window closing lets it end.
    registros_.waitForDone();
}

void TComandosHistorico::Registrar(TRegistroDaGravacao registro)
{
    // The record is moved into the task, which captures this; the destructor's wait keeps this
    // alive until the task ends.
    registros_.start([this, registro = std::move(registro)] {
        const QString nota = ::Registrar(registro);
        if (!nota.isEmpty())
            QMetaObject::invokeMethod(this, [this, nota] { emit NotaDoHistorico(nota); }, Qt::QueuedConnection);
    });
}

void TComandosHistorico::EsperarRegistros()
{
    registros_.waitForDone();
    // Each note is queued as an event, so the posted events are delivered here to have every
    // signal emitted before returning.
    QCoreApplication::sendPostedEvents(this);
}

std::unique_ptr<THistoricoPrecos> TComandosHistorico::AbrirHistorico()
{
    const TEnderecoHistorico endereco = TEnderecoHistorico::Escolhido();
    auto historico = std::make_unique<THistoricoPrecos>(endereco);
    // The first try uses no password; only a history that asks for one gets the dialog and one
    // more try.
    if (historico->Abrir())
        return historico;
    if (historico->PedeSenha()) {
        // Asked each time and kept nowhere.
        QInputDialog senha(janela_);
        senha.setObjectName(QStringLiteral("dlgSenhaHistorico"));
        senha.setWindowTitle(QStringLiteral("Histórico de preços"));
        senha.setLabelText(QStringLiteral("Senha para o histórico de preços em %1:").arg(endereco.endereco));
        senha.setTextEchoMode(QLineEdit::Password);
        if (senha.exec() != QDialog::Accepted)
            return nullptr;
        if (historico->Abrir(senha.textValue()))
            return historico;
    }
    // Any other failure, a wrong password included, is reported with the history's own error text.
    MsgAviso(QStringLiteral("O histórico de preços não pôde ser aberto: %1.").arg(historico->Erro()));
    return nullptr;
}

void TComandosHistorico::Preencher()
{
    // The enabled state also gates calls that do not come from a click, and a refused item edit
    // stops everything before the history is opened.
    if (!btnHistorico->isEnabled() || !concluirEdicao_())
        return;
    const std::unique_ptr<THistoricoPrecos> historico = AbrirHistorico();
    if (!historico)
        return;
    TSugestoesHistorico busca(*historico);
    const std::vector<TSugestaoHistorico> sugestoes = busca.Sugerir(proposta_);
    if (!busca.Erro().isEmpty()) {
        MsgAviso(busca.Erro());
        return;
    }
    if (sugestoes.empty()) {
        MsgAviso(QStringLiteral("O histórico de preços não tem sugestões para os itens sem preço desta proposta."));
        return;
    }
    TfrmSugestoesHistorico revisao(sugestoes, janela_);
    if (revisao.exec() != QDialog::Accepted)
        return;
    const std::vector<TSugestaoHistorico> escolhidas = revisao.Escolhidas();
    Aplicar([&escolhidas](TAplicacaoSugestoes& aplicacao) { aplicacao.Aplicar(escolhidas); });
}

void TComandosHistorico::MostrarHistoricoDoItem()
{
    // With no items there is no current item to look up.
    if (!btnHistorico->isEnabled() || proposta_.mdProdutos.IsEmpty() || !concluirEdicao_())
        return;
    const std::unique_ptr<THistoricoPrecos> historico = AbrirHistorico();
    if (!historico)
        return;
    TSugestoesHistorico busca(*historico);
    const std::vector<TOfertaHistorico> ofertas = busca.HistoricoDoItem(proposta_);
    if (!busca.Erro().isEmpty()) {
        MsgAviso(busca.Erro());
        return;
    }
    if (ofertas.empty()) {
        MsgAviso(QStringLiteral("O histórico de preços não tem ofertas anteriores para este item."));
        return;
    }
    const QString item = QStringLiteral("%1/%2 - %3")
                             .arg(TextoDoCampo(proposta_.mdLotes, "CODLOTE"), TextoDoCampo(proposta_.mdProdutos, "ITEM"),
                                  TextoDoCampo(proposta_.mdProdutos, "NOMEPRODUTO"));
    TfrmHistoricoItem janela(ofertas, item, janela_);
    if (janela.exec() != QDialog::Accepted)
        return;
    // OfertaEscolhida is read only after the dialog is accepted, and it indexes the same list the
    // dialog was given.
    const TOfertaHistorico& oferta = ofertas[static_cast<size_t>(janela.OfertaEscolhida())];
    Aplicar([&oferta](TAplicacaoSugestoes& aplicacao) { aplicacao.Aplicar(oferta); });
}

void TComandosHistorico::Aplicar(const std::function<void(TAplicacaoSugestoes&)>& aplicar)
{
    TAplicacaoSugestoes aplicacao(proposta_, MsgConfirmacao);
    aplicar(aplicacao);
    // The summary appears only when some suggestion or offer was refused.
    if (!aplicacao.Recusadas().empty())
        MsgAviso(aplicacao.Resumo());
}

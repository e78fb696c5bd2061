/*
 * Implements the price-history commands. importar records the priced items of bid files, listar
 * prints stored offers, and sugerir finds history offers for a bid's unpriced items, which it may
 * apply and then save. ComandoHistorico dispatches on the first argument. Each command opens the
 * history that TEnderecoHistorico::Escolhido() points to and turns failures into exit status 1 and
 * wrong usage into nullopt. RegistrarNoHistorico runs after a save that succeeded and only reports
 * its own failure.
 */
#include "HistoricoCli.h"

#include "Conversions.h"
#include "GravacaoCli.h"
#include "Messages.h"
#include "RegistroHistorico.h"
#include "SugestoesJson.h"
#include "TAplicacaoSugestoes.h"
#include "THistoricoPrecos.h"
#include "TProposta.h"
#include "TSugestoesHistorico.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

namespace {

// kErro is used only when sugerir cannot read its bid file; every other failure here gives
// kRecusada.
enum ExitCode { kOk = 0, kRecusada = 1, kErro = 2 };

void Escrever(std::FILE* saida, const QString& texto)
{
    std::fputs((texto + QLatin1Char('\n')).toUtf8().constData(), saida);
}

// While it lives, a message of the bid-file reader is kept as the reason a
// file was skipped instead of being shown; questions get their default
// answer, so a file that looks cut short is not read.
class MotivoDaRecusa : public InteractionHandler {
public:
    // Installs itself as the handler and keeps the previous one, which the destructor puts back;
    // nested instances restore in reverse order.
    MotivoDaRecusa() : anterior_(InstallInteractionHandler(this)) {}
    ~MotivoDaRecusa() override { InstallInteractionHandler(anterior_); }
    MotivoDaRecusa(const MotivoDaRecusa&) = delete;
    MotivoDaRecusa& operator=(const MotivoDaRecusa&) = delete;

    int Show(const MessageRequest& pedido) override
    {
        // Only the first line of the first message is kept, until Tomar clears it.
        if (motivo_.isEmpty())
            motivo_ = pedido.text.section(QLatin1Char('\n'), 0, 0);
        return DefaultAnswer(pedido.kind);
    }
    // The first message since the last call.
    QString Tomar() { return std::exchange(motivo_, QString()); }

private:
    InteractionHandler* anterior_;
    QString motivo_;
};

// The bid files named, a folder's own (in every subfolder, any case of
// ".ovl") in name order.
QStringList ArquivosDeProposta(const QStringList& nomes)
{
    QStringList arquivos;
    for (const QString& nome : nomes) {
        // A name that is not a folder passes through as given, even if it does not exist; reading
        // it then fails and the file is skipped.
        if (!QFileInfo(nome).isDir()) {
            arquivos << nome;
            continue;
        }
        QStringList daPasta;
        QDirIterator pasta(nome, {QStringLiteral("*.ovl")}, QDir::Files, QDirIterator::Subdirectories);
        while (pasta.hasNext())
            daPasta << pasta.next();
        // Sorted within each folder only; the order of the names given on the command line is
        // kept.
        daPasta.sort();
        arquivos << daPasta;
    }
    return arquivos;
}

bool AbrirHistorico(THistoricoPrecos& historico)
{
    if (historico.Abrir())
        return true;
    Escrever(stderr, QStringLiteral("O histórico de preços não pôde ser aberto: %1.").arg(historico.Erro()));
    return false;
}

// importar ARQUIVO...|PASTA: each bid file's priced items, dated by the
// file's modification time so that the newest wins in any order. Only
// reads the files: none is locked or written.
int Importar(const QStringList& nomes)
{
    THistoricoPrecos historico(TEnderecoHistorico::Escolhido());
    if (!AbrirHistorico(historico))
        return kRecusada;
    // One document, created once, reads every file in turn.
    static TProposta* const documento = new TProposta;
    MotivoDaRecusa motivo;
    int ignorados = 0;
    for (const QString& arquivo : ArquivosDeProposta(nomes)) {
        const bool lida = documento->LerArquivoProposta(arquivo);
        // Taken after every read, so a message from one file never stands as the reason for the
        // next.
        const QString mensagem = motivo.Tomar();
        // A file that reads but has no header is skipped as well, reported as not being a
        // proposal.
        if (!lida || documento->mdHeader.IsEmpty()) {
            // A file without the procurement's header reads as an empty proposal.
            const QString porque = lida ? QStringLiteral("não é um arquivo de proposta") : mensagem;
            Escrever(stderr, QStringLiteral("Ignorado: %1%2")
                                 .arg(arquivo, porque.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(porque)));
            ++ignorados;
            continue;
        }
        // A failure to write the history stops the whole import at once with status 1, unlike a
        // skipped file.
        if (!historico.Registrar(*documento, arquivo, QFileInfo(arquivo).lastModified().toUTC())) {
            Escrever(stderr, QStringLiteral("O histórico de preços não pôde ser atualizado: %1.").arg(historico.Erro()));
            return kRecusada;
        }
        Escrever(stdout, QStringLiteral("Registrado: %1").arg(arquivo));
    }
    // Skipped files still make the status 1, even though every readable file was recorded.
    return ignorados > 0 ? kRecusada : kOk;
}

// listar [TEXTO] [--limite N]: one line per offer, newest first.
std::optional<int> Listar(QStringList argumentos)
{
    int limite = 100;
    const qsizetype opcao = argumentos.indexOf(QStringLiteral("--limite"));
    if (opcao >= 0) {
        bool numero = false;
        // --limite needs a positive integer right after it: "listar luva azul --limite 5" searches
        // "luva azul" for at most 5 offers.
        limite = opcao + 1 < argumentos.size() ? argumentos[opcao + 1].toInt(&numero) : 0;
        if (!numero || limite <= 0)
            return std::nullopt;
        // The option and its value are both removed, so the remaining words join into the search
        // text.
        argumentos.remove(opcao, 2);
    }
    THistoricoPrecos historico(TEnderecoHistorico::Escolhido());
    if (!AbrirHistorico(historico))
        return kRecusada;
    // Errors show through Erro() rather than through the result, so Erro() is checked after the
    // call.
    const std::vector<TOfertaHistorico> ofertas = historico.Listar(argumentos.join(QLatin1Char(' ')), limite);
    if (!historico.Erro().isEmpty()) {
        Escrever(stderr, QStringLiteral("O histórico de preços não pôde ser lido: %1.").arg(historico.Erro()));
        return kRecusada;
    }
    static const QString formatoPreco = QStringLiteral("#,###,##0.00##");
    // The first arg fills %1 and %2; each later arg fills the lowest placeholder left, up to %11.
    for (const TOfertaHistorico& oferta : ofertas)
        Escrever(stdout, QStringLiteral("%1  %2  %3/%4  lote %5 item %6  %7  %8  %9  %10  %11")
                             .arg(oferta.gravadaEm.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                                  oferta.entidade)
                             .arg(oferta.licitacao)
                             .arg(oferta.exercicio)
                             .arg(oferta.lote)
                             .arg(oferta.item)
                             .arg(oferta.nome, oferta.unidade, oferta.marca, oferta.modelo,
                                  FormatFloat(formatoPreco, oferta.preco)));
    return kOk;
}

QString Numero(double valor, const char* formato)
{
    return FormatFloat(QString::fromLatin1(formato), valor);
}

// One line per suggestion: the item, the match, the offer and where and
// when it was made, and the product's offers.
void MostrarSugestoes(const std::vector<TSugestaoHistorico>& sugestoes)
{
    static const char* const kPreco = "#,###,##0.00##";
    for (const TSugestaoHistorico& sugestao : sugestoes) {
        const TOfertaHistorico& oferta = sugestao.ultima;
        // The first arg fills %1 to %9; each later arg fills the lowest placeholder left, %10 to
        // %15.
        Escrever(stdout,
                 QStringLiteral("Lote %1 item %2  %3  %4 %5  %6  %7  %8  %9 %10/%11 em %12  %13 oferta(s) de %14 a %15")
                     .arg(Numero(sugestao.lote, "000"), Numero(sugestao.item, "000"), sugestao.nome,
                          DescreverTipo(sugestao.tipo), Numero(sugestao.pontuacao, "0.00"), oferta.marca,
                          oferta.modelo, Numero(oferta.preco, kPreco), oferta.entidade)
                     .arg(oferta.licitacao)
                     .arg(oferta.exercicio)
                     .arg(oferta.gravadaEm.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")))
                     .arg(sugestao.ofertas)
                     .arg(Numero(sugestao.menorPreco, kPreco), Numero(sugestao.maiorPreco, kPreco)));
    }
    if (sugestoes.empty())
        Escrever(stdout, QStringLiteral("Nenhum item sem preço tem oferta no histórico."));
}

// sugerir ARQUIVO [--aplicar [--gravar] [--forcar]] [--json]: the
// suggestions; applied as the window applies them by default (the same
// product and the same name, not the similar ones); saved with every
// check unless one was refused, as a spreadsheet's prices are.
std::optional<int> Sugerir(QStringList argumentos)
{
    if (argumentos.isEmpty())
        return std::nullopt;
    const QString arquivo = argumentos.takeFirst();
    const bool aplicar = argumentos.removeAll(QStringLiteral("--aplicar")) > 0;
    const bool gravar = argumentos.removeAll(QStringLiteral("--gravar")) > 0;
    const bool forcar = argumentos.removeAll(QStringLiteral("--forcar")) > 0;
    const bool json = argumentos.removeAll(QStringLiteral("--json")) > 0;
    // --gravar needs --aplicar and --forcar needs --gravar; any other argument left over is wrong
    // usage.
    if (!argumentos.isEmpty() || (gravar && !aplicar) || (forcar && !gravar))
        return std::nullopt;
    std::optional<TTravaArquivo> trava;
    // The lock is taken before reading and is held by trava until the function returns.
    if (gravar && !Travar(trava, arquivo, forcar))
        return kRecusada;
    // As in Importar, a single document created once is reused.
    static TProposta* const documento = new TProposta;
    if (!documento->LerArquivoProposta(arquivo))
        return kErro;
    THistoricoPrecos historico(TEnderecoHistorico::Escolhido());
    if (!AbrirHistorico(historico))
        return kRecusada;
    TSugestoesHistorico sugerir(historico);
    const std::vector<TSugestaoHistorico> sugestoes = sugerir.Sugerir(*documento);
    if (!sugerir.Erro().isEmpty()) {
        Escrever(stderr, sugerir.Erro());
        return kRecusada;
    }
    if (!aplicar) {
        if (json)
            std::fputs(SugestoesEmJson(sugestoes).constData(), stdout);
        else
            MostrarSugestoes(sugestoes);
        return kOk;
    }

    std::vector<TSugestaoHistorico> escolhidas;
    // Similar matches are left out of what is applied, but every suggestion is still shown.
    std::copy_if(sugestoes.begin(), sugestoes.end(), std::back_inserter(escolhidas),
                 [](const TSugestaoHistorico& sugestao) { return sugestao.tipo != TTipoSugestao::Semelhante; });
    // Each question raised while applying goes to MsgConfirmacao.
    TAplicacaoSugestoes aplicacao(*documento, [](const QString& pergunta) { return MsgConfirmacao(pergunta); });
    aplicacao.Aplicar(escolhidas);
    if (json) {
        std::fputs(SugestoesEmJson(sugestoes, &aplicacao).constData(), stdout);
    } else {
        MostrarSugestoes(sugestoes);
        std::fputs(aplicacao.Resumo().toUtf8().constData(), stdout);
    }
    // Any refused suggestion means status 1 and no save.
    if (!aplicacao.Recusadas().empty())
        return kRecusada;
    if (!gravar)
        return kOk;
    return GravarERegistrar(*documento, arquivo) ? kOk : kRecusada;
}

} // namespace

std::optional<int> ComandoHistorico(QStringList argumentos)
{
    const QString acao = argumentos.isEmpty() ? QString() : argumentos.takeFirst();
    // importar needs at least one name; listar and sugerir check their own arguments.
    if (acao == QLatin1String("importar") && !argumentos.isEmpty())
        return Importar(argumentos);
    if (acao == QLatin1String("listar"))
        return Listar(argumentos);
    if (acao == QLatin1String("sugerir"))
        return Sugerir(argumentos);
    return std::nullopt;
}

void RegistrarNoHistorico(TProposta& proposta, const QString& arquivo)
{
    // The save has already succeeded, so a note of what went wrong is only printed on stderr.
    const QString nota = RegistrarPropostaGravada(proposta, arquivo);
    if (!nota.isEmpty())
        Escrever(stderr, nota);
}

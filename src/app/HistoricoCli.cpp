#include "HistoricoCli.h"

#include "Conversions.h"
#include "Messages.h"
#include "RegistroHistorico.h"
#include "THistoricoPrecos.h"
#include "TProposta.h"

#include <QDirIterator>
#include <QFileInfo>

#include <cstdio>
#include <utility>

namespace {

enum ExitCode { kOk = 0, kRecusada = 1 };

void Escrever(std::FILE* saida, const QString& texto)
{
    std::fputs((texto + QLatin1Char('\n')).toUtf8().constData(), saida);
}

// While it lives, a message of the bid-file reader is kept as the reason a
// file was skipped instead of being shown; questions get their default
// answer, so a file that looks cut short is not read.
class MotivoDaRecusa : public InteractionHandler {
public:
    MotivoDaRecusa() : anterior_(InstallInteractionHandler(this)) {}
    ~MotivoDaRecusa() override { InstallInteractionHandler(anterior_); }
    MotivoDaRecusa(const MotivoDaRecusa&) = delete;
    MotivoDaRecusa& operator=(const MotivoDaRecusa&) = delete;

    int Show(const MessageRequest& pedido) override
    {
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
        if (!QFileInfo(nome).isDir()) {
            arquivos << nome;
            continue;
        }
        QStringList daPasta;
        QDirIterator pasta(nome, {QStringLiteral("*.ovl")}, QDir::Files, QDirIterator::Subdirectories);
        while (pasta.hasNext())
            daPasta << pasta.next();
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
    static TProposta* const documento = new TProposta;
    MotivoDaRecusa motivo;
    int ignorados = 0;
    for (const QString& arquivo : ArquivosDeProposta(nomes)) {
        const bool lida = documento->LerArquivoProposta(arquivo);
        const QString mensagem = motivo.Tomar();
        if (!lida || documento->mdHeader.IsEmpty()) {
            // A file without the procurement's header reads as an empty proposal.
            const QString porque = lida ? QStringLiteral("não é um arquivo de proposta") : mensagem;
            Escrever(stderr, QStringLiteral("Ignorado: %1%2")
                                 .arg(arquivo, porque.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(porque)));
            ++ignorados;
            continue;
        }
        if (!historico.Registrar(*documento, arquivo, QFileInfo(arquivo).lastModified().toUTC())) {
            Escrever(stderr, QStringLiteral("O histórico de preços não pôde ser atualizado: %1.").arg(historico.Erro()));
            return kRecusada;
        }
        Escrever(stdout, QStringLiteral("Registrado: %1").arg(arquivo));
    }
    return ignorados > 0 ? kRecusada : kOk;
}

// listar [TEXTO] [--limite N]: one line per offer, newest first.
std::optional<int> Listar(QStringList argumentos)
{
    int limite = 100;
    const qsizetype opcao = argumentos.indexOf(QStringLiteral("--limite"));
    if (opcao >= 0) {
        bool numero = false;
        limite = opcao + 1 < argumentos.size() ? argumentos[opcao + 1].toInt(&numero) : 0;
        if (!numero || limite <= 0)
            return std::nullopt;
        argumentos.remove(opcao, 2);
    }
    THistoricoPrecos historico(TEnderecoHistorico::Escolhido());
    if (!AbrirHistorico(historico))
        return kRecusada;
    const std::vector<TOfertaHistorico> ofertas = historico.Listar(argumentos.join(QLatin1Char(' ')), limite);
    if (!historico.Erro().isEmpty()) {
        Escrever(stderr, QStringLiteral("O histórico de preços não pôde ser lido: %1.").arg(historico.Erro()));
        return kRecusada;
    }
    static const QString formatoPreco = QStringLiteral("#,###,##0.00##");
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

} // namespace

std::optional<int> ComandoHistorico(QStringList argumentos)
{
    const QString acao = argumentos.isEmpty() ? QString() : argumentos.takeFirst();
    if (acao == QLatin1String("importar") && !argumentos.isEmpty())
        return Importar(argumentos);
    if (acao == QLatin1String("listar"))
        return Listar(argumentos);
    return std::nullopt;
}

void RegistrarNoHistorico(TProposta& proposta, const QString& arquivo)
{
    const QString nota = RegistrarPropostaGravada(proposta, arquivo);
    if (!nota.isEmpty())
        Escrever(stderr, nota);
}

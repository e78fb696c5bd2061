/*
 * Assembles read rows into a TPlanilhaLida. Until the title row is found, each of the first rows
 * is tested as titles. Afterwards each row keeps only the cells of the sheet columns the titles
 * mapped, moved into our column slots. Concluir requires the titles and at least one fillable
 * column.
 */
#include "TPlanilhaLida.h"

#include "Errors.h"

#include <QStringList>

#include <algorithm>

using ColunasPlanilha::kColunas;

void TMontagemPlanilha::Linha(int numero, std::vector<std::pair<int, TCelula>>& celulas)
{
    if (!TitulosEncontrados()) {
        // Only rows before the titles are counted; past kLinhasAteOsTitulos rows are ignored, as
        // Desistiu reports.
        if (++linhasVistas_ <= kLinhasAteOsTitulos)
            ProcurarTitulos(celulas);
        return;
    }
    TLinhaLida linha;
    linha.numero = numero;
    bool vazia = true;
    // Cells are moved out of the caller's vector; a sheet column absent from colunas_ is dropped.
    for (auto& [colunaFolha, celula] : celulas) {
        for (const auto& [origem, destino] : colunas_) {
            if (origem != colunaFolha)
                continue;
            vazia = vazia && celula.Vazia();
            linha.celulas[static_cast<size_t>(destino)] = std::move(celula);
            break;
        }
    }
    // A row with only blank mapped cells, or none at all, is skipped and does not count toward
    // kLimiteLinhas.
    if (vazia)
        return;
    if (planilha_.linhas.size() >= static_cast<size_t>(kLimiteLinhas))
        throw Exception(QStringLiteral("A planilha tem mais de %1 linhas.").arg(kLimiteLinhas));
    planilha_.linhas.push_back(std::move(linha));
}

namespace {

// No title of ours is near this long, however it is spaced.
constexpr qsizetype kMaiorTitulo = 100;

int ColunaDoTexto(const QString& texto)
{
    static const std::array<QString, kColunas.size()> titulos = [] {
        std::array<QString, kColunas.size()> comparaveis;
        for (size_t coluna = 0; coluna < kColunas.size(); ++coluna)
            comparaveis[coluna] = ColunasPlanilha::TituloComparavel(kColunas[coluna].Titulo());
        return comparaveis;
    }();
    if (texto.size() > kMaiorTitulo)
        return -1;
    const QString titulo = ColunasPlanilha::TituloComparavel(texto);
    const auto achado = std::find(titulos.cbegin(), titulos.cend(), titulo);
    return achado == titulos.cend() ? -1 : static_cast<int>(achado - titulos.cbegin());
}

} // namespace

int TMontagemPlanilha::ColunaDoTitulo(const TCelula& celula)
{
    if (celula.tipo != TCelula::Tipo::Texto)
        return -1;
    if (celula.compartilhado < 0)
        return ColunaDoTexto(celula.texto);
    // Each shared string is compared once per title search; the cache is cleared when the titles
    // are found.
    const auto [titulo, novo] = titulosCompartilhados_.try_emplace(celula.compartilhado, -1);
    if (novo)
        titulo->second = ColunaDoTexto(celula.texto);
    return titulo->second;
}

void TMontagemPlanilha::ProcurarTitulos(const std::vector<std::pair<int, TCelula>>& celulas)
{
    std::vector<std::pair<int, int>> colunas;
    std::array<bool, kColunas.size()> presente{};
    for (const auto& [colunaFolha, celula] : celulas) {
        const int coluna = ColunaDoTitulo(celula);
        // When several cells name the same column, only the first counts.
        if (coluna < 0 || presente[static_cast<size_t>(coluna)])
            continue;
        presente[static_cast<size_t>(coluna)] = true;
        if (kColunas[static_cast<size_t>(coluna)].Importada())
            colunas.emplace_back(colunaFolha, coluna);
    }
    // Without both the lot and the item columns, nothing is kept and the next row is tried.
    if (!presente[ColunasPlanilha::kLote] || !presente[ColunasPlanilha::kItem])
        return;
    colunas_ = std::move(colunas);
    for (const auto& [colunaFolha, coluna] : colunas_) {
        // usadas_ grows to the highest mapped sheet column: columns 0 and 5 give six flags, with
        // only 0 and 5 set.
        if (colunaFolha >= static_cast<int>(usadas_.size()))
            usadas_.resize(static_cast<size_t>(colunaFolha) + 1);
        usadas_[static_cast<size_t>(colunaFolha)] = true;
    }
    planilha_.presente = presente;
    titulosCompartilhados_.clear();
}

TPlanilhaLida TMontagemPlanilha::Concluir()
{
    if (!TitulosEncontrados())
        throw Exception(QStringLiteral("A planilha não tem a linha de títulos com as colunas \"Lote\" e \"Item\"."));
    QStringList preenchidas;
    bool alguma = false;
    for (size_t coluna = 0; coluna < kColunas.size(); ++coluna) {
        if (!kColunas[coluna].Preenchida())
            continue;
        preenchidas << QStringLiteral("\"%1\"").arg(kColunas[coluna].Titulo());
        // Any one fillable column is enough; the list of all of them only feeds the message.
        alguma = alguma || planilha_.presente[coluna];
    }
    if (!alguma)
        throw Exception(QStringLiteral("A planilha não tem nenhuma das colunas a preencher: %1.")
                            .arg(preenchidas.join(QStringLiteral(", "))));
    return std::move(planilha_);
}

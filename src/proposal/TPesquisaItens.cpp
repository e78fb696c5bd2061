/*
 * Builds and queries an index of the proposal's items for text search, per-lot priced counts and
 * the walk to the next unpriced item. Construir reads the lots table to fix the order of lots,
 * groups the unfiltered item rows by lot, and folds each item's number, name and description into
 * one shared UTF-8 block, and its brand and model into a separate string per item. It also fills
 * the row-to-index map, each lot's first index and its counts. AtualizarItem refreshes one posted
 * row's editable text and, through Marcar, its priced flag and its lot's count. Pesquisar folds
 * the query the same way and scans every item.
 */
#include "TPesquisaItens.h"

#include "Conversions.h"
#include "SemAcentos.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Between the fields of an item, so that no word is found across two.
constexpr char kSeparador = '\x1f';

// The folded form of every Latin-1 character, worked out once: the letters
// of Portuguese texts, accented or not, never take the slow path.
const std::array<std::string, 256>& DobradosLatin1()
{
    // Built on the first call and kept for the life of the program. Each of the 256 code units is
    // run through SemAcentos once and stored as UTF-8, so folding a Latin-1 character later is a
    // lookup and an append.
    static const std::array<std::string, 256> tabela = [] {
        std::array<std::string, 256> dobrados;
        for (char16_t c = 0; c < 256; ++c)
            dobrados[c] = SemAcentos(QString(QChar(c))).toStdString();
        return dobrados;
    }();
    return tabela;
}

// Appends the text as searches compare it, in UTF-8.
void Dobrar(QStringView texto, std::string& destino)
{
    const std::array<std::string, 256>& latin1 = DobradosLatin1();
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        // Code units below 256 are the Latin-1 range and index the table directly.
        if (c < 256) {
            destino += latin1[c];
            continue;
        }
        // One character beyond Latin-1, with its low surrogate if it has one.
        const qsizetype tamanho
            = QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto[i + 1].isLowSurrogate() ? 2 : 1;
        destino += SemAcentos(texto.mid(i, tamanho).toString()).toStdString();
        i += tamanho - 1;
    }
}

// Folds brand and model with kSeparador between them, so a search word cannot match across the end
// of the brand and the start of the model.
std::string Editavel(const QString& marca, const QString& modelo)
{
    std::string texto;
    Dobrar(marca, texto);
    texto += kSeparador;
    Dobrar(modelo, texto);
    return texto;
}

// A plain substring test on the folded bytes. A word matches any part of a longer word, so "paraf"
// finds "parafusos".
bool Contem(std::string_view texto, const std::string& palavra)
{
    return texto.find(palavra) != std::string_view::npos;
}

} // namespace

struct TPesquisaItens::Campos {
    explicit Campos(const TDataSet& produtos)
        : lote(produtos.FieldByName(QStringLiteral("CODLOTE"))),
          numero(produtos.FieldByName(QStringLiteral("ITEM"))),
          nome(produtos.FieldByName(QStringLiteral("NOMEPRODUTO"))),
          descricao(produtos.FieldByName(QStringLiteral("DESCRICAO"))),
          marca(produtos.FieldByName(QStringLiteral("MARCA"))),
          modelo(produtos.FieldByName(QStringLiteral("MODELO"))),
          preco(produtos.FieldByName(QStringLiteral("PRECOUNITARIO")))
    {
    }
    const TField& lote;
    const TField& numero;
    const TField& nome;
    const TField& descricao;
    const TField& marca;
    const TField& modelo;
    const TField& preco;
};

void TPesquisaItens::Esvaziar()
{
    itens_.clear();
    fixo_.clear();
    inicio_.clear();
    editavel_.clear();
    indiceDaLinha_.clear();
    contagens_.clear();
    primeiroDoLote_.clear();
}

void TPesquisaItens::Construir(TDataSet& produtos, TDataSet& lotes)
{
    Esvaziar();
    const TField& codigoDoLote = lotes.FieldByName(QStringLiteral("CODLOTE"));
    // Maps each lot code to the lot's position in the lots table. Arguments are evaluated before
    // emplace inserts, so the first lot gets 0. A repeated code is not inserted again and keeps
    // its first place; null codes are skipped.
    std::unordered_map<int, size_t> ordemDoLote;
    for (int position = 0; position < lotes.RecordCount(); ++position) {
        const QVariant& lote = lotes.StoredValueAt(position, codigoDoLote);
        if (lote.isValid())
            ordemDoLote.emplace(lote.toInt(), ordemDoLote.size());
    }

    // The positions of each lot's items, in the table's order.
    const Campos campos(produtos);
    // One bucket per distinct listed lot. An item whose lot is null or missing from the lots table
    // lands in no bucket and is left out.
    std::vector<std::vector<int>> posicoesDoLote(ordemDoLote.size());
    for (int position = 0; position < produtos.UnfilteredCount(); ++position) {
        const QVariant& lote = produtos.UnfilteredValueAt(position, campos.lote);
        const auto ordem = lote.isValid() ? ordemDoLote.find(lote.toInt()) : ordemDoLote.end();
        if (ordem != ordemDoLote.end())
            posicoesDoLote[ordem->second].push_back(position);
    }

    // Going through the buckets in lot order gives the lots as listed; within a lot, the items
    // keep their unfiltered table order.
    for (const std::vector<int>& posicoes : posicoesDoLote) {
        for (const int position : posicoes) {
            const auto valor = [&](const TField& campo) {
                return produtos.UnfilteredValueAt(position, campo);
            };
            Item item{valor(campos.lote).toInt(), valor(campos.numero).toInt(), valor(campos.nome).toString(),
                      produtos.UnfilteredBookmarkAt(position), Cotado(valor(campos.preco).toDouble())};
            // The item's start offset is recorded before its text is appended. The extra entry
            // pushed after the loop closes the last span, so inicio_ always holds Count() + 1
            // offsets, even when there are no items.
            inicio_.push_back(fixo_.size());
            // The number is formatted with three digits, so item 7 is stored as "007" and both "7"
            // and "007" find it.
            Dobrar(FormatFloat(QStringLiteral("000"), item.numero), fixo_);
            fixo_ += kSeparador;
            Dobrar(item.nome, fixo_);
            fixo_ += kSeparador;
            Dobrar(valor(campos.descricao).toString(), fixo_);
            editavel_.push_back(Editavel(valor(campos.marca).toString(), valor(campos.modelo).toString()));

            // Count() is read before the push_back below, so it is the index this item is about to
            // get.
            const int indice = Count();
            const auto linha = static_cast<size_t>(item.linha.row);
            // The map grows to the highest row seen; rows in between that have no indexed item
            // stay -1.
            if (indiceDaLinha_.size() <= linha)
                indiceDaLinha_.resize(linha + 1, -1);
            indiceDaLinha_[linha] = indice;
            // emplace keeps an existing entry, and items are appended in order, so each lot keeps
            // the index of its first item.
            primeiroDoLote_.emplace(item.lote, indice);
            Contagem& contagem = contagens_[item.lote];
            ++contagem.itens;
            contagem.cotados += item.cotado ? 1 : 0;
            itens_.push_back(std::move(item));
        }
    }
    inicio_.push_back(fixo_.size());
    fixo_.shrink_to_fit();
}

void TPesquisaItens::AtualizarItem(TDataSet& produtos)
{
    // A row that is not indexed, or a bookmark from another epoch, gives -1 and nothing is
    // changed.
    const int indice = Indice(produtos.GetBookmark());
    if (indice < 0)
        return;
    const Campos campos(produtos);
    // Only brand and model are folded again: number, name and description are stored in fixo_ once
    // and never rewritten here.
    editavel_[static_cast<size_t>(indice)] = Editavel(campos.marca.AsString(), campos.modelo.AsString());
    Marcar(indice, Cotado(campos.preco.AsFloat()));
}

void TPesquisaItens::Marcar(int indice, bool cotado)
{
    Item& item = itens_[static_cast<size_t>(indice)];
    // Posting a row whose priced state did not change leaves the lot count alone, so repeated
    // posts never count an item twice.
    if (item.cotado == cotado)
        return;
    item.cotado = cotado;
    contagens_[item.lote].cotados += cotado ? 1 : -1;
}

int TPesquisaItens::Indice(const TBookmark& linha) const
{
    // The bookmark is compared with the epoch of the first item's bookmark, so a bookmark from
    // another state of the table is refused rather than read as an index.
    if (itens_.empty() || linha.epoch != itens_.front().linha.epoch || linha.row < 0
        || static_cast<size_t>(linha.row) >= indiceDaLinha_.size())
        return -1;
    return indiceDaLinha_[static_cast<size_t>(linha.row)];
}

int TPesquisaItens::PrimeiroDoLote(int lote) const
{
    const auto primeiro = primeiroDoLote_.find(lote);
    return primeiro == primeiroDoLote_.end() ? -1 : primeiro->second;
}

TPesquisaItens::Contagem TPesquisaItens::ContagemDoLote(int lote) const
{
    const auto contagem = contagens_.find(lote);
    return contagem == contagens_.end() ? Contagem{} : contagem->second;
}

TPesquisaItens::Resultado TPesquisaItens::Pesquisar(const QString& texto, int limite) const
{
    std::vector<std::string> palavras;
    // simplified and the split on single spaces turn the text into words. Each word is folded like
    // the item texts, so both sides compare in the same form.
    for (const QString& palavra : texto.simplified().split(u' ', Qt::SkipEmptyParts)) {
        palavras.emplace_back();
        Dobrar(palavra, palavras.back());
    }
    Resultado resultado;
    if (palavras.empty())
        return resultado;
    // Item i's fixed text is the slice of fixo_ from inicio_[i] to inicio_[i + 1].
    for (size_t i = 0; i < itens_.size(); ++i) {
        const std::string_view fixo(fixo_.data() + inicio_[i], inicio_[i + 1] - inicio_[i]);
        const std::string_view editavel(editavel_[i]);
        const bool achou = std::all_of(palavras.begin(), palavras.end(), [&](const std::string& palavra) {
            // Brand and model first: short, and where a word is often found.
            return Contem(editavel, palavra) || Contem(fixo, palavra);
        });
        if (!achou)
            continue;
        // Every match adds to total, but only the first limite indexes are kept. A limit of zero
        // or less keeps none and still counts them all.
        if (static_cast<int>(resultado.itens.size()) < limite)
            resultado.itens.push_back(static_cast<int>(i));
        ++resultado.total;
    }
    return resultado;
}

std::optional<int> TPesquisaItens::ProximoSemPreco(int depois) const
{
    // With no items the loop does not run, so there is never a modulo by zero.
    const int total = Count();
    for (int passo = 1; passo <= total; ++passo) {
        // With 5 items and depois 3, the indexes checked are 4, 0, 1, 2 and then 3. With depois -1
        // they are 0 to 4, in that order.
        const int indice = (depois + passo) % total;
        if (!itens_[static_cast<size_t>(indice)].cotado)
            return indice;
    }
    return std::nullopt;
}

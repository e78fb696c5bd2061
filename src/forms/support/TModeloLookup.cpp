/*
 * Keeps one list model per distinct list of lookup rows. Obter hashes the rows, searches the live
 * models with that hash for equal rows and returns a shared owner of the match; otherwise it makes
 * a new model and registers its raw pointer, which the destructor removes again. Each model folds
 * the texts for search and indexes keys to rows once, at construction, and caches the width of its
 * widest text per font and resolution.
 */
#include "TModeloLookup.h"

#include "SemAcentos.h"

#include <QFontMetrics>

#include <algorithm>
#include <unordered_map>

namespace {

// The models alive, by the hash of their rows. Each model leaves it when it
// is deleted, so nothing here outlives its combos.
std::unordered_multimap<size_t, TModeloLookup*>& Modelos()
{
    static std::unordered_multimap<size_t, TModeloLookup*> modelos;
    return modelos;
}

size_t Hash(const std::vector<TModeloLookup::Linha>& linhas)
{
    // Seeding with the count and chaining each key and text makes order matter; rows whose hashes
    // collide are told apart by the full comparison in Obter.
    size_t seed = linhas.size();
    for (const TModeloLookup::Linha& linha : linhas)
        seed = qHashMulti(seed, linha.chave, linha.texto);
    return seed;
}

} // namespace

std::shared_ptr<TModeloLookup> TModeloLookup::Obter(std::vector<Linha> linhas)
{
    const size_t hash = Hash(linhas);
    const auto [primeiro, fim] = Modelos().equal_range(hash);
    for (auto it = primeiro; it != fim; ++it)
        if (it->second->linhas_ == linhas)
            return it->second->shared_from_this();
    // The constructor is private, which make_shared cannot reach, so the pointer takes the new
    // object directly.
    std::shared_ptr<TModeloLookup> modelo(new TModeloLookup(std::move(linhas), hash));
    Modelos().emplace(hash, modelo.get());
    return modelo;
}

TModeloLookup::TModeloLookup(std::vector<Linha> linhas, size_t hash) : linhas_(std::move(linhas)), hash_(hash)
{
    pesquisa_.reserve(linhas_.size());
    linhaDaChave_.reserve(static_cast<qsizetype>(linhas_.size()));
    for (size_t linha = 0; linha < linhas_.size(); ++linha) {
        pesquisa_.push_back(SemAcentos(linhas_[linha].texto));
        // insert overwrites, so a repeated key ends up at its last row.
        linhaDaChave_.insert(linhas_[linha].chave, static_cast<int>(linha));
    }
}

TModeloLookup::~TModeloLookup()
{
    auto [primeiro, fim] = Modelos().equal_range(hash_);
    // Only this model's own entry is erased; others that share the hash stay.
    const auto este = std::find_if(primeiro, fim, [this](const auto& entrada) { return entrada.second == this; });
    if (este != fim)
        Modelos().erase(este);
}

int TModeloLookup::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(linhas_.size());
}

QVariant TModeloLookup::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const Linha& linha = linhas_[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return linha.texto;
    case kChaveRole:
        return linha.chave;
    case kPesquisaRole:
        return Pesquisa(index.row());
    default:
        return QVariant();
    }
}

Qt::ItemFlags TModeloLookup::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

int TModeloLookup::LarguraDoMaiorTexto(const QFontMetrics& metrics, const QFont& font) const
{
    const qreal dpi = metrics.fontDpi();
    // A shared model may be measured for several windows and screens, hence one cached width per
    // font and dpi.
    const auto medida = std::find_if(larguras_.cbegin(), larguras_.cend(), [&](const Largura& conhecida) {
        return conhecida.dpi == dpi && conhecida.font == font;
    });
    if (medida != larguras_.cend())
        return medida->largura;
    int largura = 0;
    for (const Linha& linha : linhas_)
        largura = std::max(largura, metrics.boundingRect(linha.texto).width());
    larguras_.push_back({font, dpi, largura});
    return largura;
}

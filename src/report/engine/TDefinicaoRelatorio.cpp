/*
 * Builds a report definition: the definition creates and owns its bands in the order they are
 * added, and each band creates and owns its elements, each returned by reference so the caller can
 * set the remaining fields. A child band is an ordinary band of the Filha kind that is also linked
 * from its parent's list.
 */
#include "TDefinicaoRelatorio.h"

TElemento& TBanda::Adicionar(TElemento::Tipo tipoElemento, float topo, float esquerda, float largura)
{
    // Each element sits behind a unique_ptr, so the returned reference stays valid when later
    // additions make the vector reallocate.
    auto& elemento = *elementos.emplace_back(std::make_unique<TElemento>());
    elemento.tipo = tipoElemento;
    elemento.topo = topo;
    elemento.esquerda = esquerda;
    elemento.largura = largura;
    return elemento;
}

TElemento& TBanda::Rotulo(float topo, float esquerda, float largura, const QString& texto)
{
    TElemento& elemento = Adicionar(TElemento::Tipo::Rotulo, topo, esquerda, largura);
    elemento.texto = texto;
    return elemento;
}

TElemento& TBanda::Campo(float topo, float esquerda, float largura, const TField& campo)
{
    TElemento& elemento = Adicionar(TElemento::Tipo::Campo, topo, esquerda, largura);
    elemento.campo = &campo;
    return elemento;
}

TElemento& TBanda::Linha(float topo, float esquerda, float largura, float alturaFaixa)
{
    TElemento& elemento = Adicionar(TElemento::Tipo::Linha, topo, esquerda, largura);
    elemento.altura = alturaFaixa;
    return elemento;
}

TBanda& TDefinicaoRelatorio::AdicionarBanda(TTipoBanda tipo, const QString& nome, float altura)
{
    // Bands are held the same way, so the references handed out and the pointers kept in a
    // parent's filhas keep their address as more bands are added.
    auto& banda = *bandas_.emplace_back(std::make_unique<TBanda>());
    banda.tipo = tipo;
    banda.nome = nome;
    banda.altura = altura;
    return banda;
}

TBanda& TDefinicaoRelatorio::AdicionarFilha(TBanda& pai, const QString& nome, float altura)
{
    TBanda& filha = AdicionarBanda(TTipoBanda::Filha, nome, altura);
    pai.filhas.push_back(&filha);
    return filha;
}

TBanda* TDefinicaoRelatorio::Banda(TTipoBanda tipo) const
{
    // Bands are scanned in the order they were added, so when two bands share a kind the earlier
    // one is returned.
    for (const auto& banda : bandas_)
        if (banda->tipo == tipo)
            return banda.get();
    return nullptr;
}

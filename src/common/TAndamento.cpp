/*
 * Records a run's percent done, lets the EntrePassos hook run, then stops a cancelled run by
 * raising ECancelado.
 */
#include "TAndamento.h"

#include "Errors.h"

void TAndamento::Passo(qint64 feito, qint64 total)
{
    progresso_ = total > 0 ? static_cast<int>(qBound<qint64>(0, feito, total) * 100 / total) : 100;
    if (EntrePassos)
        EntrePassos();
    if (cancelado_)
        throw ECancelado();
}

void TAndamento::Reiniciar()
{
    progresso_ = 0;
    cancelado_ = false;
}

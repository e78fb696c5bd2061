/*
 * True when gravar returns; EAbort and Exception give false, and other throws pass on.
 */
#include "GravarPelaTela.h"

#include "Errors.h"
#include "Messages.h"

bool GravarPelaTela(const std::function<void()>& gravar)
{
    try {
        gravar();
        return true;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        MsgErro(e.Message());
    }
    return false;
}

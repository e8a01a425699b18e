#pragma once
// Message dialogs on Qt. For tests only, the environment variable ATENDIX_TESTE_DIALOGOS names
// a file where each dialog is written down as it shows; its buttons are then pressed by their
// captions, in order, from ATENDIX_TESTE_RESPOSTAS ("Sim|Não"); past the list, the escape button.
// An open-file dialog is written down as "arquivo", its title, filter and default extension,
// and takes the next answer as the chosen path (an empty one, or none left, cancels).

namespace atendix {

class TnDialogoQt {
public:
  static void Instalar();
};

}  // namespace atendix

#pragma once
// Auxiliary components: a module that keeps a query dataset between calls registers the dataset's
// owner with the framework, together with the address of the field that holds the dataset. When
// the framework removes the owner (the dataset's connection reconnects or closes, and with it the
// statement the dataset holds), it frees the dataset and empties the field first, so the module
// finds nothing instead of a dead statement and opens the query again.
//
// The module unregisters the owner before the field goes away (in its DataModuleDestroy).
#include <memory>

namespace fw {

class TnComponent;
class TnDMConexao;
class TnSQLDataSet;

// Registering the same owner and field again changes nothing; an owner may hold several fields.
void RegistrarUtilitarios(TnComponent* AOwner, std::unique_ptr<TnSQLDataSet>* ACampo);
// Forgets the owner's fields; nothing is freed. Unknown owners are ignored.
void DesRegistrarUtilitarios(TnComponent* AOwner);
bool UtilitarioRegistrado(const TnComponent* AOwner);
// Removes the owners whose datasets are on the connection (nullptr: every owner): each field's
// dataset is freed and the field emptied; the owners are forgotten. Answers the fields emptied.
int LiberarUtilitarios(const TnDMConexao* AConexao = nullptr);

}  // namespace fw

/*
 * Registers the lookup module's class at static initialization and gets its shared instance
 * through CriarDM.
 */
#include "common/dmcadastro/DMSQLDataSet.h"

#include "common/kernel/ModuleManager.h"

namespace fw {

FW_IMPLEMENT_CLASS(TnDMSQLDataSet)

TnDMSQLDataSet& nDMSQLDataSet() { return *CriarDM<TnDMSQLDataSet>("TnDMSQLDataSet"); }

static TnUnitRegistrar gRegistro{&TnDMSQLDataSet::ClassType()};

}  // namespace fw

// The run's one instance of the likelihood's work area.
#include "model/model_tables.h"

#include <cstring>

namespace lodscan {

ModelTables MT;

void ResetModelTables() { std::memset(&MT, 0, sizeof MT); }

}  // namespace lodscan

#include "BuiltinEntities.h"

void arxRegisterBuiltinEntityClasses()
{
}

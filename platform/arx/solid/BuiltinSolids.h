// Registers the solid and region entity classes (after AcDbEntity).
#pragma once

void arxRegisterBuiltinSolidClasses();

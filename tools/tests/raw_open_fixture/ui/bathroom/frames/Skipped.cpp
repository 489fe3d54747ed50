// A folder the check is told to skip: its raw open is not named.
void skipped(AcDbObjectId id)
{
    AcDbEntity* entity = nullptr;
    acdbOpenObject(entity, id, AcDb::kForRead);
    entity->close();
}

/*
 * Stores requests in process-wide variables; since lastTopic starts at 0, only openedCount tells
 * topic 0 from no request.
 */
#include "CHelpManager.h"

namespace {
unsigned int g_lastTopic = 0;
int g_opened = 0;
}  // namespace

bool CHelpManager::OpenHelpTopic(unsigned int topic)
{
    g_lastTopic = topic;
    ++g_opened;
    return true;
}

unsigned int CHelpManager::lastTopic()
{
    return g_lastTopic;
}

int CHelpManager::openedCount()
{
    return g_opened;
}

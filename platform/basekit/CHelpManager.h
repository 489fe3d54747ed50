// The help of the maker's dialogs: topics by number. Headless there is no help viewer; the
// topic asked for is remembered (and counted) so that a caller can see which one was opened.
#pragma once

class CHelpManager {
public:
    static bool OpenHelpTopic(unsigned int topic);
    static unsigned int lastTopic();
    static int openedCount();
};

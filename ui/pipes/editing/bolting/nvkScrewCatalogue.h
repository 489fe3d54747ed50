// The screw catalogue of the flange bolting: per screw size (M number) the lengths one series
// of a maker offers, ascending, each with the text that becomes the screw's article number;
// with the maker's name, its KDX abbreviation and the series chosen last. One catalogue lives
// as long as the module; chooseScrewCatalogue replaces its content when another series is
// chosen.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

class CNode;

struct nvkScrewManLengths {
    int length = 0;
    std::wstring text;  // the article number of a screw of that length
};

struct nvkManScrewsSizes {
    int size = 0;  // M number
    std::vector<nvkScrewManLengths> lengths;  // ascending; equal lengths in order of arrival
};

class nvkScrewCatalogue {
public:
    // Adds a length to the size (made when missing), before the first longer stored length.
    void addScrew(int size, int length, const std::wstring& text);
    // Forgets sizes, maker name and KDX abbreviation (the series key stays).
    void clear();
    // The catalogue length for a required length of a size: the first stored length longer
    // than the required one (an equal one is not enough); without one the next multiple of 5
    // above it, which is good only when the catalogue holds no sizes at all (no maker). The
    // article text is the chosen length's (empty when rounded) and the description names the
    // screw "M<size>x<length>".
    bool findScrewLength(int size, double& length, std::wstring& article, std::wstring& description) const;

    const std::vector<nvkManScrewsSizes>& sizes() const { return m_sizes; }

    std::wstring manufacturer;
    std::wstring kdx;
    std::wstring seriesKey;  // the series chosen last; prefixes the screw block names
    std::wstring catalogueId;  // the catalogue of that series (empty: no maker)

private:
    std::vector<nvkManScrewsSizes> m_sizes;
};

// The translated text with its "%i" (or "%d") fields replaced by the numbers in order; the word
// book's text is never used as a format.
std::wstring nvkFillNumbers(const std::wstring& text, std::initializer_list<int> numbers);

// The module's screw catalogue.
nvkScrewCatalogue& nvkCurrentScrewCatalogue();

// Reads the series "DATA" of a catalogue content tree into the catalogue: each leaf holds
// "article:M number:length". Leaves that do not read as such are skipped.
void nvkAddScrewSeries(nvkScrewCatalogue& catalogue, CNode* series);

// Offers the series of every catalogue of the kind "3DSCREWS" and "no maker" in a context
// menu and loads the chosen series into the module's catalogue (unchanged when no catalogue
// of that kind exists, nothing is chosen or the chosen series of the same catalogue is the
// current one). False when the menu was cancelled (Escape): the caller ends its command.
bool chooseScrewCatalogue();

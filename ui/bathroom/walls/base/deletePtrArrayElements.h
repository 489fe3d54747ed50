// Deletes every non-null element of a pointer array through its virtual destructor; the array
// keeps its size, each entry set to null (the caller empties it).
#pragma once

#include <vector>

template <class T>
void deletePtrArrayElements(std::vector<T*>& elements)
{
    for (T*& element : elements) {
        delete element;
        element = nullptr;
    }
}

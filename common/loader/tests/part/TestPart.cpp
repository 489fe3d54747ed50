// A library of the product for the loader tests; it lacks the function "partMissing".
extern "C" __attribute__((visibility("default"))) int partAnswer()
{
    return 23;
}

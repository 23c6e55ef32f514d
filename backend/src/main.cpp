#include "shell/run.h"

int main(int, char** argv)
{
    return kestrow::run(argv);
}

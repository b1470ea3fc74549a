// Built with the same flags as the program, never run: a read into a buffer
// whose size the compiler knows, of a length it does not, which a fortified
// build turns into the checking variant of read(). The program itself may
// have no such call.
#include <unistd.h>

int main(int argc, char **)
{
    char buffer[16];
    return read(0, buffer, static_cast<unsigned>(argc)) < 0 ? 1 : 0;
}

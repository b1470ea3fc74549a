#include "TForm1.h"

// One entry point for a key released in any of the three fields, so the
// window, the tests and the benchmarks all reach the same handler.
void TForm1::keyUp(Field field, std::uint16_t &Key)
{
    switch (field) {
    case Field::EditDepart:
        EditDepartKeyUp(Key);
        break;
    case Field::EditArrivee:
        EditArriveeKeyUp(Key);
        break;
    case Field::EditNet:
        EditNetKeyUp(Key);
        break;
    }
}

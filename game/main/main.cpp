// Program entry. For now the engine start-up is not in place: the program
// starts and exits cleanly.
int main(int, char**) { return 0; }

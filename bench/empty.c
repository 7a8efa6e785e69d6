/* The start-up floor: a C program that does nothing, linked like the
 * program it is set beside. */
int main(void)
{
    return 0;
}

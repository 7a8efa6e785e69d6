# Sourced by the black-box tests. temp_name SIX: the name the programs give
# a new file drawn as these six characters: ".plorgraf-", the six, and two
# that check them (FNV-1a of the six, mod 1296, as two characters of
# a-z0-9). A name that is not one of these is never the programs' own.
temp_name() {
    local s=$1 h=2166136261 i c a=abcdefghijklmnopqrstuvwxyz0123456789
    for ((i = 0; i < 6; i++)); do
        printf -v c '%d' "'${s:i:1}"
        h=$(( ((h ^ c) * 16777619) & 0xffffffff ))
    done
    h=$((h % 1296))
    echo ".plorgraf-$s${a:h/36:1}${a:h%36:1}"
}

# By name: the one record of that type at that hostname.
terraform import ruvo_dns_record.www www.example.com/A

# By name and content, to pick one of several records of that name and type
# (round robin, several MX records): the content is everything after the
# second "/", compared as the state holds it.
terraform import ruvo_dns_record.www "www.example.com/A/192.0.2.10"
terraform import ruvo_dns_record.mx "example.com/MX/10 mail.example.com"

# By ID: the domain ID and the record ID, joined by "/".
terraform import ruvo_dns_record.www 12/345

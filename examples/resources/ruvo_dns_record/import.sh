# A record is imported by its domain ID and its record ID, joined by "/".
terraform import ruvo_dns_record.www 12/345
